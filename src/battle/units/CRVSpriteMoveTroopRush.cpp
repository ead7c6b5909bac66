/*
 * Tries a step to the attack distance before the ordinary confront. confrontBack reports whether
 * it took charge, and confront goes on to the base version when it declined. Target choice is the
 * base's, narrowed by two waiting tests.
 */
#include "src/battle/units/CRVSpriteMoveTroopRush.h"

#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <cmath>

using engine::Point;

void CRVSpriteMoveTroopRush::confront(int status) {
    lua_CRVSpriteAI* head = teamHead();
    if (getUnit() != head || isTheFirendAround(head, 1, 1.5f)) {
        if (confrontBack(status)) return;
    }
    CRVSpriteMoveTroop::confront(status);
}

bool CRVSpriteMoveTroopRush::confrontBack(int status) {
    lua_CRVSpriteAI* host = getUnit();
    lua_CRVSpriteAI* target = getRealCloseTarget();
    if (!host || !target || regress(status) || mustWaitForTarget(target)) return false;
    const int attack = host->CRVDataSprite::getAttackDirection();
    if (!host->isFaceToDirection(attack)) host->turnAround();
    // With target x 500, direction 1 and attack distance 150 the wanted x is 350; a host at 420
    // gets d = -70 and moves left.
    const float x = getPositionInMap(target).x -
                    static_cast<float>(m_nDirection) * static_cast<float>(host->getMaxAttackDistance());
    const float d = x - getPositionInMap(host).x;
    // Standing at the right distance also counts as handled, so the base confront does not run.
    if (checkIsArrive(std::fabs(d))) {
        changeAction(2);
        return true;
    }
    m_nMoveDirection = d > 0 ? 1 : -1;
    setMoveSpeed(variableSpeedInEllipse(m_walkVector, d / tileSize().width, host->getConfrontDistance().y));
    if (status < 0) status = enumConfront;
    m_nMoveStatus = status;
    m_nAppliedStatus = status;
    changeActionToward(0);
    return true;
}

// out may hold a target even when the answer is false, so callers must go by the return value.
bool CRVSpriteMoveTroopRush::hasTargetForClose(lua_CRVSpriteAI*& out) {
    if (!CRVSpriteMoveTroop::hasTargetForClose(out)) return false;
    return !askForWaitingStatus(out) && !mustWaitForFillGap(out);
}
