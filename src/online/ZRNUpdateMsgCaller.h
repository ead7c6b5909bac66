#pragma once

#include "engine/base/Object.h"

// Carries one result of the index-package update to the rendering thread
// and hands it to the scripts' global table "g_Update".
class ZRNUpdateMsgCaller : public engine::Object {
public:
    enum Code { kUpdated = 1, kNoNewVersion = 2, kCreateFile = 3, kNetwork = 4, kUncompress = 5 };

    // Queues the result for the rendering thread (any thread); other codes
    // report nothing.
    static void send(int code);

    // On the rendering thread; data is the code.
    void success(void* data);
    void failure(void* data);
    void progress(float fraction);
    void testout(int value);

private:
    static void call(const char* function, int code, const char* line);
};
