/*
 * Test helper that records engine log lines and failed checks in two lists by installing hooks for
 * its own lifetime. Tests create it before the code they watch and compare whole texts, not parts.
 */
#pragma once

#include "engine/base/Assert.h"
#include "engine/base/Log.h"

#include <algorithm>
#include <string>
#include <vector>

// Collects engine-log lines and failed checks while it lives.
class LogCapture {
public:
    // The hooks keep a pointer to this object, so it must stay where it is while they are set.
    // Bare line breaks are left out of the lines.
    LogCapture() {
        m_previous = engine::setLogHook([this](const char* text) {
            if (std::string(text) != "\n") lines.emplace_back(text);
        });
        engine::ScriptEngineManager::sharedManager()->setAssertHook(
            [this](const char* message, const char*, const char*, int) {
                asserts.emplace_back(message);
                return true;
            });
    }
    // Takes both hooks out before the lists they write to are gone.
    ~LogCapture() {
        engine::setLogHook(m_previous);
        engine::ScriptEngineManager::sharedManager()->setAssertHook(nullptr);
    }

    int countLines(const std::string& text) const {
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }
    bool hasAssert(const std::string& text) const {
        return std::find(asserts.begin(), asserts.end(), text) != asserts.end();
    }

    std::vector<std::string> lines;
    std::vector<std::string> asserts;

private:
    engine::LogHook m_previous;
};
