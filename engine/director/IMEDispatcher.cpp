/*
 * Forwards keyboard text to the single attached text field, held as a plain pointer that is not
 * owned.
 */
#include "engine/director/IMEDispatcher.h"

#include "engine/base/Log.h"
#include "engine/director/IMEDelegate.h"

namespace engine {

IMEDispatcher* IMEDispatcher::sharedDispatcher() {
    static IMEDispatcher dispatcher;
    return &dispatcher;
}

void IMEDispatcher::attach(IMEDelegate* field) {
    if (field == m_pAttached) return;
    IMEDelegate* previous = m_pAttached;
    // The new field is set before the old one is told, so a detach call from that callback no
    // longer matches.
    m_pAttached = field;
    if (previous) previous->didDetachWithIME();
}

void IMEDispatcher::detach(IMEDelegate* field) {
    if (field && field == m_pAttached) m_pAttached = nullptr;
}

bool IMEDispatcher::dispatchInsertText(const std::string& text) {
    if (!m_pAttached) {
        log("IME: no text field is being edited; text dropped");
        return false;
    }
    m_pAttached->insertText(text);
    return true;
}

} // namespace engine
