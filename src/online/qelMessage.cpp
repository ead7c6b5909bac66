/*
 * Makes blank messages, already handed to the autorelease pool, so keepers must retain them.
 */
#include "src/online/qelMessage.h"

qelMessage* qelMessage::create() {
    auto* message = new qelMessage();
    message->autorelease();
    return message;
}
