/*
 * Moves a transformation through its phases by comparing one elapsed time with three cumulative
 * ends. Starting resets the clock, each step advances it, and stopping reuses the step code so
 * that the remaining callbacks still fire in order.
 */
#include "src/battle/units/CRVTimeLimitHenshin.h"

void CRVTimeLimitHenshin::init() {
    CRVHenshin::init();
    m_fPrepareEnd = m_fKeepingEnd = m_fCancelEnd = 0;
    m_fElapsed = 0;
}

void CRVTimeLimitHenshin::run() {
    CRVHenshin::run();
    m_bPaused = false;
    m_fElapsed = 0;
}

void CRVTimeLimitHenshin::setTime(float prepare, float keep, float cancel) {
    // Lengths of 1, 5 and 2 seconds give ends at 1, 6 and 8.
    m_fPrepareEnd = prepare;
    m_fKeepingEnd = prepare + keep;
    m_fCancelEnd = prepare + keep + cancel;
}

void CRVTimeLimitHenshin::stop() {
    // With ascending ends, each comparison still ahead now holds even for a step of 0.
    m_fElapsed = m_fCancelEnd;
    stepHenshin(0);
}

// One step may pass several transitions, in order; a callback that pauses
// the state ends the step there, as a pause before it would have.
void CRVTimeLimitHenshin::stepHenshin(float dt) {
    if (!m_bRunning || m_bPaused) return;
    m_fElapsed += dt;
    switch (m_nStatus) {
    case kNone:
        // The negated comparison also stops on a NaN time.
        if (!(m_fElapsed >= 0) || !enter(kPrepare, m_pNoneToPrepare) || m_bPaused) return;
        [[fallthrough]];
    case kPrepare:
        if (!(m_fElapsed >= m_fPrepareEnd) || !enter(kKeeping, m_pPrepareToKeeping) || m_bPaused) return;
        [[fallthrough]];
    case kKeeping:
        if (!(m_fElapsed >= m_fKeepingEnd) || !enter(kCancel, m_pKeepingToCancel) || m_bPaused) return;
        [[fallthrough]];
    case kCancel:
        // Pausing is not checked here, so a pause in the last callback cannot keep the state
        // running.
        if (!(m_fElapsed >= m_fCancelEnd) || !enter(kNone, m_pCancelToNone)) return;
        m_bRunning = false;
        return;
    default:
        return;
    }
}
