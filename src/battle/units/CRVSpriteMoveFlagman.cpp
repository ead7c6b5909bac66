/*
 * Makes a flag bearer pace its march to the team head and, when closing, walk to a spot behind the
 * target head. march installs marchVariable as the speed override, which variableSpeed uses until
 * resetFlag removes it; without it the ordinary troop easing applies. close tries closePropel
 * first and goes on to the monster's closing when that returns false.
 */
#include "src/battle/units/CRVSpriteMoveFlagman.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <algorithm>
#include <cmath>

using engine::Point;

void CRVSpriteMoveFlagman::march() {
    CRVSpriteMoveEvil::march();
    m_fEaseOutRange = 1;
    m_pSpeedOverride = &CRVSpriteMoveFlagman::marchVariable;
}

void CRVSpriteMoveFlagman::variableSpeed(float distance) {
    if (m_pSpeedOverride)
        (this->*m_pSpeedOverride)();
    else
        CRVSpriteMoveTroop::variableSpeed(distance);
}

void CRVSpriteMoveFlagman::resetFlag() {
    CRVSpriteMoveEvil::resetFlag();
    m_pSpeedOverride = nullptr;
    m_bWalkingSpeed = false;
}

// h: how far the team head's place lies ahead of the head.
void CRVSpriteMoveFlagman::marchVariable() {
    lua_CRVSpriteAI* head = teamHead();
    const float h = head ? head->getSortiePos(head->getParent()).x - head->getPositionX() : 0;
    // h is signed along x, so each marching direction needs its own test. With a range of 100 and
    // direction 1, h = 30 stops the bearer along x, h = -60 lets it walk, and h = -250 makes it
    // run with 150 passed to the easing.
    if ((h > 0 && m_nDirection == 1) || (h < 0 && m_nDirection == -1)) {
        setMoveSpeed(Point(0, m_walkVector.y));
        m_bWalkingSpeed = true;
        return;
    }
    const float e = h * static_cast<float>(m_nDirection);
    const float range = m_fEaseOutRange * tileSize().width;
    if (e >= -range) {
        setMoveSpeed(m_walkVector);
        return;
    }
    setMoveSpeed(m_runVector);
    m_minSpeed = m_walkVector;
    // Named with its class, since a plain call would come back here through the override without
    // end.
    CRVSpriteMoveTroop::variableSpeed(std::max(std::fabs(h) - range, 0.0f));
}

void CRVSpriteMoveFlagman::close(int status) {
    if (!closePropel(status)) CRVSpriteMoveEvil::close(status);
}

bool CRVSpriteMoveFlagman::closePropel(int status) {
    lua_CRVSpriteAI* host = getUnit();
    lua_CRVSpriteAI* head = teamTargetHead();
    if (!host || !head) return false;
    if (!isMidBackTarget(head) && head->getEnableMove()) return false;
    if (mustWaitForTarget(head)) return false;
    engine::Node* map = CRVTMXTiledMap::share();
    const Point sortie = head->getSortiePos(map);
    Point off(-static_cast<float>(m_nDirection) * (1.5f * tileSize().width + hostBox().size.width * 0.5f), 0);
    off = correctForArriveByConfront(off, sortie + off);
    const Point q = sortie + off;
    int towards = 1;
    if (checkIsArrive(getDistanceToDestn(q, true, towards))) {
        changeAction(2);
        return false;
    }
    m_fEaseOutRange = 1.5f;
    m_bMeasureFromBody = true;
    setMoveSpeed(m_walkVector);
    setMoveDestn(map, &q, nullptr, status < 0 ? enumClose : status);
    // closeEnd is virtual, so this pointer reaches CRVSpriteMoveEvil::closeEnd, and arriving
    // starts the close pause.
    m_pArrivalHandler = static_cast<ArrivalHandler>(&CRVSpriteMoveTroop::closeEnd);
    changeActionToward(0);
    return true;
}
