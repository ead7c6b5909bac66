/*
 * Runs the dive as a chain of engine actions beside a behaviour tree that waits for the moment to
 * hit. onPitchdown clears the end flag and starts the chain, enableFight is the tree's gate, and
 * the chain's last step sets the flag, so a dive that meets nobody still lets the attack go on.
 */
#include "src/battle/skills/CRVSpriteFightPitchdown.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/FlightGatedTree.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;

void CRVSpriteFightPitchdown::reset() {
    CRVSpriteFightAI::reset();
    m_bDiveEnded = false;
}

BehaviorTree::BehaviorTreeNode* CRVSpriteFightPitchdown::initBehaviorTree() {
    using Self = CRVSpriteFightPitchdown;
    return buildFlightGatedTree(
        this, [](CRVSpriteFightAI* a) { static_cast<Self*>(a)->onPitchdown(); },
        [](CRVSpriteFightAI* a) { return static_cast<Self*>(a)->enableFight(); });
}

void CRVSpriteFightPitchdown::onPitchdown() {
    m_bDiveEnded = false;
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit || !item) return;
    const engine::Size tile = battleTileSize();
    const Point vector = item->getPoint("ptVector", 1, Point());
    const float distance = item->getFloat("fDistance", 1, 0);
    const float scale = item->getFloat("fScaleTo", 1, 1);
    const float outTime = item->getFloat("fOutTime", 1, 0);
    const float backTime = item->getFloat("fBackTime", 1, 0);
    // Length over horizontal speed, both in tiles: 6 tiles at 3 tiles per second take 2 seconds. A
    // speed of zero or below gives a time of 0 instead of a division.
    const float diveTime = vector.x > 0 ? distance / vector.x : 0;
    const Point from = unit->getPosition();
    // JumpTo needs an absolute end point. It is counted from the position before the draw-back, so
    // that small step does not shorten the dive.
    const Point landing(from.x + unit->transNumByAttackDir(distance * tile.width),
                        unit->getCollisionAABB(0).size.height);
    // An earlier dive still running would also move the host and could set the end flag too soon.
    unit->stopActionByTag(kDiveTag);
    engine::RefPtr<CRVSpriteFightPitchdown> self(this);
    engine::Action* dive = engine::Sequence::create(
        {engine::ScaleTo::create(outTime, unit->getScaleX() * scale, unit->getScaleY() * scale),
         engine::MoveBy::create(backTime, Point(unit->transNumByAttackDir(-0.12f * tile.width * scale),
                                                0.06f * tile.height * scale)),
         engine::JumpTo::create(diveTime, landing, -0.2f * tile.height, 1),
         engine::CallFunc::create([self] { self->onPitchdownEnd(); })});
    dive->setTag(kDiveTag);
    unit->runAction(dive);
}

bool CRVSpriteFightPitchdown::enableFight() {
    checkPreTargetFromEye();
    // Refuses only while the eye finds nobody and the dive is still under way.
    if (!isDetectionPreTarget() && !m_bDiveEnded) return false;
    preTargetToMainTarget();
    return true;
}
