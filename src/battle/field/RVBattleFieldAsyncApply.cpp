/*
 * Keeps the battle's outcome and the queue of pause requests; a defeat may still replace a
 * victory.
 */
#include "src/battle/field/lua_RVBattleField.h"

bool lua_RVBattleField::AsyncApply::scheduleSuccess() {
    if (!isUnfinished()) return false;
    m_nState = Won;
    m_bSuccessPending = true;
    m_lstPauseDelay.clear();
    return true;
}

bool lua_RVBattleField::AsyncApply::applyFailed() {
    if (m_nState == Lost) return false;
    m_nState = Lost;
    m_lstPauseDelay.clear();
    return true;
}

bool lua_RVBattleField::AsyncApply::schedulePauseBattle(const PauseDelay& request) {
    // Once the outcome is settled new pauses are refused, while requests to resume still enter the
    // queue.
    if (request.m_bPause && !isUnfinished()) return false;
    m_lstPauseDelay.push_back(request);
    return true;
}

void lua_RVBattleField::AsyncApply::removeDelayPause() {
    m_lstPauseDelay.remove_if([](const PauseDelay& request) { return request.m_bPause; });
}
