/*
 * Rushes the host forward during its attack and ends the rush at the first of several events. The
 * behaviour tree asks isChargeAction, which arms the charge, waits the ready time and then calls
 * charge to start the tagged move. Arrival, the attack frame, an obstacle or an interruption leads
 * to chargeEnd, which stops the move and disarms. m_bArmed covers the whole span from the decision
 * to the end, m_bCharging only the movement.
 */
#include "src/battle/skills/CRVSpriteFightCharge.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/EaseSine.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Assert.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>

using engine::Point;
using namespace BehaviorTree;

namespace {

constexpr int kStatusRepel = 12;

} // namespace

void CRVSpriteFightCharge::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (item) m_fChargeReadyTime = item->getFloat("fChargeReadyTime", 1, 0);
}

void CRVSpriteFightCharge::reset() {
    CRVSpriteFightHeavy::reset();
    if (lua_CRVSpriteAI* unit = host(); unit && m_bCharging) unit->stopActionByTag(kChargeTag);
    m_bCharging = false;
    disarm();
}

// The resistance to Repel lasts exactly as long as the charge is armed.
void CRVSpriteFightCharge::disarm() {
    lua_CRVSpriteAI* unit = host();
    // The flag pairs each removal with one earlier add, so disarm can be called from several paths
    // without taking away a resistance this charge did not add.
    if (m_bArmed && unit) unit->removeResistenceStatus(kStatusRepel);
    m_bArmed = false;
}

BehaviorTreeNode* CRVSpriteFightCharge::initPlayFightActionBTNode() {
    using Agent = CRVSpriteFightAI;
    using Self = CRVSpriteFightCharge;
    auto* rush = new SequentialNode();
    rush->addChild(new WaitForSignalFunctionEx<Agent>(
                       [](Agent* a, float& start, float& accumulated, float& threshold) {
                           threshold = static_cast<Self*>(a)->getChargeReadyTime();
                           return a->DelayBySpeed(start, accumulated, threshold);
                       }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { static_cast<Self*>(a)->charge(); }));
    // The condition is negated: an attack that does not charge succeeds at the first child and
    // skips the rush, while a charging one fails there and falls through to it. Asking has a side
    // effect, since a yes also arms the charge.
    auto* choice = new PriorityNode();
    choice
        ->addChild(
            new BoolCondition<Agent>([](Agent* a) { return !static_cast<Self*>(a)->isChargeAction(); }, true))
        ->addChild(rush);
    auto* node = new SequentialNode();
    node->addChild(new FunctionCall<Agent>([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->changeFightAction(); }))
        ->addChild(choice);
    return node;
}

bool CRVSpriteFightCharge::isChargeAction() {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    // Once armed or moving, the answer is no, so asking again neither adds the resistance twice
    // nor starts a second rush.
    if (m_bArmed || m_bCharging || !item || !unit) return false;
    // The key ends in the current action's name, so each action has its own distance; a missing
    // one reads as -1 and means no charge.
    m_fChargeDistance = item->getFloat("fChargeMaxDistance" + getFightActionName(), 1, -1);
    if (m_fChargeDistance < 0) return false;
    unit->addResistenceStatus(kStatusRepel);
    m_bArmed = true;
    return true;
}

void CRVSpriteFightCharge::charge() {
    lua_CRVSpriteAI* unit = host();
    if (!m_bArmed || !unit) return;
    ENGINE_ASSERT(m_fChargeDistance > 0, "charge ! the charge distance is invalid but still into charge?");
    const float rate = unit->getAnimationRate();
    // An attack frame at 1.2 seconds, rate 2 and a ready time of 0.2 leave 0.6 - 0.2 = 0.4 seconds
    // to move. When the ready time uses up nearly all of it, the floor of 0.1 keeps the duration
    // positive.
    float duration = (rate > 0 ? m_fAttackFrameTime / rate : m_fAttackFrameTime) - m_fChargeReadyTime;
    duration = std::max(duration, 0.1f);
    m_origin = unit->getPosition();
    const Point destination = getChargeDstn();
    unit->stopActionByTag(kChargeTag);
    // Held by the callback so that the module outlives the move.
    engine::RefPtr<CRVSpriteFightCharge> self(this);
    engine::Action* run = engine::Sequence::create(
        {engine::EaseSineInOut::create(engine::MoveTo::create(duration, destination)),
         engine::CallFunc::create([self] { self->chargeEnd(); })});
    run->setTag(kChargeTag);
    unit->runAction(run);
    m_bCharging = true;
}

Point CRVSpriteFightCharge::getChargeDstn() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return Point();
    const Point origin = unit->getPosition();
    const float w = battleTileSize().width;
    Point destination(origin.x + unit->transNumByAttackDir(m_fChargeDistance * w), origin.y);
    if (lua_CRVSpriteAI* target = m_pTargetList ? m_pTargetList->get(0) : nullptr) {
        const float edge = target->getCollisionPosByDir(0, Point(0, 0.5f), unit->getAttackDirection()).x;
        // From x 100 with five tiles of 40 pixels the rush would end at 300; a target's edge at
        // 220 shortens it to 220, while one at 380 leaves it at 300. Absolute distances let the
        // same test serve both directions.
        if (std::fabs(edge - origin.x) < std::fabs(destination.x - origin.x)) destination.x = edge;
    }
    return destination;
}

void CRVSpriteFightCharge::chargeEnd() {
    // Does nothing for a charge that is armed but still in its ready time, and makes repeated
    // calls harmless when several end events coincide.
    if (!m_bCharging) return;
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kChargeTag);
    m_bCharging = false;
    disarm();
}

void CRVSpriteFightCharge::onRealFight() {
    // The base class handles the attack first, so an armed host still resists Repel during it.
    CRVSpriteFightHeavy::onRealFight();
    chargeEnd();
}

void CRVSpriteFightCharge::interrupt() {
    chargeEnd();
    // Needed besides chargeEnd: an interruption during the ready time finds no move to end, and it
    // is setTargetNull that disarms.
    setTargetNull();
}

void CRVSpriteFightCharge::setTargetNull() {
    CRVSpriteFightHeavy::setTargetNull();
    disarm();
}

void CRVSpriteFightCharge::updatePosition() {
    if (m_bCharging) checkObstacle();
}

void CRVSpriteFightCharge::checkObstacle() {
    // A null list also comes back when there is no query map or filter, and the charge then runs
    // on as if the way were clear.
    if (checkObstacleInCushion(this, kCushion)) chargeEnd();
}

void getRangeByCollision(CRVSpriteFight* module, Point& lb, Point& rt, float extent) {
    lua_CRVSpriteAI* unit = module ? module->host() : nullptr;
    // Both corners are zeroed first, so a caller without a unit gets an empty range at the origin.
    lb = rt = Point();
    if (!unit) return;
    const engine::Rect box = unit->getCollisionAABB(0);
    lb = box.origin;
    rt = Point(box.origin.x + box.size.width, box.origin.y + box.size.height);
    // For a box from x 100 to 140 and 40-pixel tiles, an extent of 0.1 adds 4 and moves the right
    // edge to 144, while an extent of 0 moves it to 190.
    const float add = extent > 0 ? extent * battleTileSize().width : 50;
    if (module->getDirection() < 1)
        lb.x -= add;
    else
        rt.x += add;
}

CRVSpriteTargetList* checkObstacleInCushion(CRVSpriteFight* module, float cushion) {
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = module ? module->getQueryFactor() : nullptr;
    if (!query || !filter) return nullptr;
    Point lb;
    Point rt;
    getRangeByCollision(module, lb, rt, cushion);
    // Works on a copy, so that firstOnly does not stay set in the module's own filter.
    QueryFactor first = *filter;
    first.firstOnly = true;
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    query->querySpriteByPixel(lb, rt, list, first);
    return list->empty() ? nullptr : list;
}
