/*
 * Integrates a thrown projectile's flight by hand in update() instead of running engine actions.
 * The tree starts the motion through updateBouncing(), which turns the configured tile units into
 * pixels, and polls enableFight() from then on. m_bBouncing gates update(), so clearing it freezes
 * the host where it is.
 */
#include "src/battle/skills/CRVSpriteFightBouncePhysics.h"

#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/FlightGatedTree.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;

void CRVSpriteFightBouncePhysics::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_speed = item->getPoint("ptSpeed", 1, Point(100, 100));
    m_fBounceCoefficient = item->getFloat("fBounceCoefficient", 1, 0.618f);
    m_fGravityAcceleration = item->getFloat("fGravityAcceleration", 1, 10);
    m_fMinYSpeed = item->getFloat("fMinYSpeed", 1, 1);
}

BehaviorTree::BehaviorTreeNode* CRVSpriteFightBouncePhysics::initBehaviorTree() {
    using Self = CRVSpriteFightBouncePhysics;
    auto* stop = new BehaviorTree::FunctionCall<CRVSpriteFightAI>(
        [](CRVSpriteFightAI* a) { static_cast<Self*>(a)->onBounceFinish(); });
    return buildFlightGatedTree(
        this, [](CRVSpriteFightAI* a) { static_cast<Self*>(a)->updateBouncing(); },
        [](CRVSpriteFightAI* a) { return static_cast<Self*>(a)->enableFight(); }, stop);
}

void CRVSpriteFightBouncePhysics::updateBouncing() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    m_bBouncing = true;
    const engine::Size tile = battleTileSize();
    lua_CRVSpriteAI* owner = unit->getHost();
    // The direction comes from the thrower when the projectile has one, otherwise from the
    // projectile itself.
    const float side = (owner ? owner : unit)->isFaceToDirection(1) ? 1.0f : -1.0f;
    m_velocity = Point(m_speed.x * tile.width * side, m_speed.y * tile.height);
    m_fGravity = -m_fGravityAcceleration * tile.height;
    m_fMinYSpeedPixels = m_fMinYSpeed * tile.height;
}

void CRVSpriteFightBouncePhysics::update(float dt) {
    CRVSpriteFightAI::update(dt);
    lua_CRVSpriteAI* unit = host();
    if (!m_bBouncing || !unit) return;
    Point p = unit->getPosition();
    // Position moves by the old velocity before gravity changes it, so the path depends slightly
    // on the frame time.
    p.x += dt * m_velocity.x;
    p.y += dt * m_velocity.y;
    m_velocity.y += dt * m_fGravity;
    if (p.y <= kGround) {
        p.y = kGround;
        // With a coefficient of 0.618, landing at 200 rebounds at 123.6, then about 76.4, 47.2 and
        // 29.2; a minimum of 40 ends the motion at the fourth bounce. The position is still
        // written afterwards, leaving the host on the ground line.
        m_velocity.y = -m_fBounceCoefficient * m_velocity.y;
        if (m_velocity.y <= 0 || m_velocity.y <= m_fMinYSpeedPixels) onBounceFinish();
    }
    unit->setPosition(p);
}

bool CRVSpriteFightBouncePhysics::enableFight() {
    return gateOnEyeWhileMoving(this, m_bBouncing);
}
