/*
 * Notes the message of each failed engine check through a hook that holds this object's address;
 * the destructor clears the hook without restoring an earlier one, so captures must not overlap.
 */
#pragma once

#include "engine/base/Assert.h"

#include <string>
#include <vector>

// Collects the failed checks made while it lives.
class AssertCapture {
public:
    AssertCapture() {
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                messages.push_back(message ? message : "");
                return true;
            });
    }
    ~AssertCapture() { engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr); }

    std::vector<std::string> messages;
};
