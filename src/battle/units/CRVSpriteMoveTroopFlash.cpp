/*
 * Chooses how a teleporting unit closes in: close waits, teleports, runs to a far target or uses
 * the ordinary approach, tested in that order. A teleport is prepared as a delay holding the
 * landing point and z order; update ticks it and flash carries it out. isGetToFlash may set
 * m_bFarTarget through isDirectToBackCorps, and close reads the flag right afterwards, so the test
 * has to come first. m_bFoughtOnce lifts the back-row condition after the first fight until reset.
 */
#include "src/battle/units/CRVSpriteMoveTroopFlash.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVTroopRole.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cmath>

using engine::Point;

CRVSpriteMoveTroopFlash::CloseDelayData* CRVSpriteMoveTroopFlash::CloseDelayData::create(const Point& point,
                                                                                         int zOrder) {
    auto* data = new CloseDelayData();
    data->point = point;
    data->zOrder = zOrder;
    data->autorelease();
    return data;
}

CRVSpriteMoveTroopFlash::~CRVSpriteMoveTroopFlash() = default;

// Hands out the enemy head although the answer is false, so out can be set without a crossing
// being reported.
bool CRVSpriteMoveTroopFlash::isCrossTeamTargetHead(lua_CRVSpriteAI*& out) {
    out = teamTargetHead();
    return false;
}

void CRVSpriteMoveTroopFlash::onFightFinish() {
    CRVSpriteMoveTroop::onFightFinish();
    m_bFoughtOnce = true;
}

// Before the first fight the target comes straight from the unit's enlarged eye query; out is null
// when there is no host or no list.
bool CRVSpriteMoveTroopFlash::hasTargetForClose(lua_CRVSpriteAI*& out) {
    if (m_bFoughtOnce) return CRVSpriteMoveTroop::hasTargetForClose(out);
    lua_CRVSpriteAI* host = getUnit();
    CRVSpriteTargetList* list = host ? host->getTargetFromEyeEnlarge(nullptr, nullptr, 1, nullptr) : nullptr;
    out = list ? list->get() : nullptr;
    return out != nullptr;
}

bool CRVSpriteMoveTroopFlash::isBackCorps(lua_CRVSpriteAI* unit) {
    return unit && unit->getNpcType() != 5 && !unit->isHero() && (unit->getLocation() & 4) != 0;
}

// A back-row unit within 4 tiles; one farther away is marked to be run at.
bool CRVSpriteMoveTroopFlash::isDirectToBackCorps(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* host = getUnit();
    if (!host || !unit || unit->getHP() <= 0 || !isBackCorps(unit)) return false;
    // The limit is strict: with tiles 50 wide, a target 199 away passes and one 200 away is marked
    // as far. Dead and front-row units have already been turned away and leave the flag alone.
    if (std::fabs(getPositionInMap(host).x - getPositionInMap(unit).x) < 4 * tileSize().width) return true;
    m_bFarTarget = true;
    return false;
}

bool CRVSpriteMoveTroopFlash::isGetToFlash(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* host = getUnit();
    if (!unit || !host) return false;
    if (!m_bFoughtOnce && !isDirectToBackCorps(unit)) return false;
    const float gap = std::fabs(getNearPosX(unit, 0) - getNearPosX(host, 0));
    const float w = tileSize().width;
    const float max = confrontMax();
    const float further = m_pConfigItem ? m_pConfigItem->getFloat("fFlashMaxDistance", 0) : 0;
    // With confrontMax 2, fFlashMaxDistance 3 and tiles 50 wide, the gap must lie strictly between
    // 100 and 250. Without a config item both bounds are equal, so no teleport is possible.
    return max * w < gap && gap < (max + further) * w;
}

void CRVSpriteMoveTroopFlash::close(int status) {
    if (status < 0) status = enumClose;
    lua_CRVSpriteAI* target = getRealCloseTarget();
    if (mustWaitForTarget(target)) {
        confront(status);
        return;
    }
    if (isGetToFlash(target)) {
        // This sets the move status to 0, so the new status has to be stored after it.
        stopMoveDestnAndSpeed();
        fitTargetDirection(target);
        m_nMoveStatus = status;
        changeAction(31);
        Point to = getNearPos(target, 0);
        // Lands short of the target on the side the unit comes from: target x 500, direction 1,
        // confrontMin 1.5 and tiles 40 wide give 440.
        to.x -= static_cast<float>(m_nDirection) * confrontMin() * tileSize().width;
        const float frames = m_pConfigItem ? m_pConfigItem->getFloat("fFlashFrame", 0) : 0;
        // The landing point and z order are fixed now; a target that moves during the delay is not
        // followed.
        setCloseDelay(TimeDelay::create([this](TimeDelay* delay) { flash(delay); }, frames,
                                        CloseDelayData::create(to, target->getZOrder())));
        return;
    }
    if (!m_bFarTarget) {
        CRVSpriteMoveTroop::close(status);
        return;
    }
    setMoveSpeed(m_runVector);
    changeAction(5);
    Point to = getPositionInMap(target);
    // 3.8 tiles is just inside the 4 tile limit of isDirectToBackCorps, so a later close can
    // choose the teleport if the target has stayed put.
    to.x -= static_cast<float>(m_nDirection) * 3.8f * tileSize().width;
    setMoveDestn(CRVTMXTiledMap::share(), &to, nullptr, status);
    m_bFarTarget = false;
}

void CRVSpriteMoveTroopFlash::update(float dt) {
    CRVSpriteMoveTroop::update(dt);
    // Read after the base update, which may have replaced or dropped the delay.
    TimeDelay* delay = m_delay.get();
    lua_CRVSpriteAI* host = getUnit();
    if (!m_bActive || !m_bEnableMove || !delay || !delay->isRunning() || !host) return;
    // Holds the module until tick returns, since the delay's callback runs inside it.
    engine::RefPtr<CRVSpriteMoveTroopFlash> keep(this);
    delay->tick(host->getTimeToFrameWithRate(dt));
}

// Moves the host to the stored place. Even without a host or data the delay is dropped and the
// status returns to 0, so the unit cannot stay stuck in the teleport.
void CRVSpriteMoveTroopFlash::flash(TimeDelay* delay) {
    lua_CRVSpriteAI* host = getUnit();
    auto* data = delay ? dynamic_cast<CloseDelayData*>(delay->getData()) : nullptr;
    if (host && data) {
        host->setPosition(data->point);
        host->setGroundHeight(data->point.y);
        if (engine::Node* parent = host->getParent())
            parent->reorderChild(host, data->zOrder);
        else
            host->setZOrder(data->zOrder);
        if (CRVTroopRole* r = role()) r->updateShadowPosY(-1);
    }
    setCloseDelay(nullptr);
    m_nMoveStatus = 0;
}

void CRVSpriteMoveTroopFlash::setCloseDelay(TimeDelay* delay) {
    m_delay.reset(delay);
}

void CRVSpriteMoveTroopFlash::reset() {
    CRVSpriteMoveTroop::reset();
    setCloseDelay(nullptr);
    m_bFoughtOnce = false;
    m_bFarTarget = false;
}

void CRVSpriteMoveTroopFlash::onExit() {
    // While m_bIsEnter is set, a pending teleport survives the unit's exit from the scene.
    if (!lua_CRVParallaxNode::m_bIsEnter) setCloseDelay(nullptr);
    CRVSpriteMoveTroop::onExit();
}
