/*
 * Holds the director paused while the object lives.
 */
#include "src/ui/qelScriptCallPause.h"

qelScriptCallPause::qelScriptCallPause() : m_director(engine::Director::sharedDirector()) {
    m_bWasPaused = m_director->isPaused();
    m_director->pause();
    // Read after the pause above, so a different count at destruction means someone else asked in
    // between.
    m_uRequests = m_director->getPauseRequests();
}

qelScriptCallPause::~qelScriptCallPause() {
    if (m_bWasPaused || m_director->getPauseRequests() != m_uRequests) return;
    m_director->resume();
}
