#pragma once

#include "engine/base/Object.h"
#include "engine/director/Director.h"

// Pauses the director for the length of a script callback and resumes it
// afterwards, unless it was paused before or the callback asked for a pause
// of its own.
class qelScriptCallPause {
public:
    qelScriptCallPause();
    ~qelScriptCallPause();
    qelScriptCallPause(const qelScriptCallPause&) = delete;
    qelScriptCallPause& operator=(const qelScriptCallPause&) = delete;

private:
    engine::RefPtr<engine::Director> m_director;
    bool m_bWasPaused = false;
    unsigned m_uRequests = 0;
};
