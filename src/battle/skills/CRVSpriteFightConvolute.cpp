/*
 * Flies the host out and back as one action sequence while the behaviour tree keeps looking for
 * targets to hit. The first pass through the tree launches the flight in onConvolute, and
 * callbacks in the sequence mark the turning point and the end of the return leg. updatePosition
 * watches the return for the owner's catch. m_bFlying prevents a second launch and m_bReturning
 * allows the catch; both are cleared when the flight ends.
 */
#include "src/battle/skills/CRVSpriteFightConvolute.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cmath>

using engine::Point;
using namespace BehaviorTree;

void CRVSpriteFightConvolute::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    const int level = levelOfHost();
    m_fMaxDistance = item->getFloat("fMaxDistance", level, 0);
    m_velocity = item->getPoint("ptVelocity", level, Point());
}

void CRVSpriteFightConvolute::reset() {
    CRVSpriteFightAI::reset();
    m_bFlying = false;
    m_bReturning = false;
}

BehaviorTreeNode* CRVSpriteFightConvolute::initBehaviorTree() {
    using Agent = CRVSpriteFightAI;
    using Self = CRVSpriteFightConvolute;
    // Succeeds only when all its children have, so the sequence is not done before the waiting
    // node is.
    auto* attack = new ParallelNode(FAIL_ON_ALL, SUCCEED_ON_ALL);
    attack->addChild(initRealFightBTNode())
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->changeSpriteAction(1); }))
        ->addChild(initWaitingFinishBTNode());
    auto* root = new SequentialNode();
    // This child launches the flight and otherwise lets the sequence pass, so the target check is
    // reached even on the launching pass.
    root->addChild(
            new BoolCondition<Agent>([](Agent* a) { return static_cast<Self*>(a)->onConvolute(); }, true))
        ->addChild(initCheckTargetBTNode())
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->setFighting(true); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(attack);
    return root;
}

float CRVSpriteFightConvolute::flightTime(float pixels) const {
    const float tile = battleTileSize().width;
    // The configured speed is in tiles per second and its sign is dropped, the direction being
    // chosen by the callers: 5 tiles of 40 pixels make 200 pixels a second, so 300 pixels take 1.5
    // seconds.
    const float speed = std::fabs(m_velocity.x) * tile;
    return speed > 0 ? std::fabs(pixels) / speed : 0;
}

bool CRVSpriteFightConvolute::onConvolute() {
    lua_CRVSpriteAI* unit = host();
    if (m_bFlying || !unit) return true;
    // Set before the action starts, so that later passes through the tree do not launch another
    // flight.
    m_bFlying = true;
    const float tile = battleTileSize().width;
    const float out = (unit->isFaceToDirection(1) ? 1.0f : -1.0f) * m_fMaxDistance * tile;
    const float time = flightTime(out);
    engine::RefPtr<CRVSpriteFightConvolute> self(this);
    // With 1.5 seconds a leg, the weapon waits until 0.2, turns at 1.7 and is back at its starting
    // point at 3.2. The self reference keeps the module alive for the callbacks.
    unit->runAction(engine::Sequence::create(
        {engine::DelayTime::create(0.2f), engine::MoveBy::create(time, Point(out, 0)),
         engine::CallFunc::create([self] { self->onMaxDistance(); }),
         engine::MoveBy::create(time, Point(-out, 0)),
         engine::CallFunc::create([self] { self->onConvoluteFinish(); })}));
    return true;
}

void CRVSpriteFightConvolute::onMaxDistance() {
    // Forgets who was hit on the way out; without this those units would be skipped on the return.
    cleanHasBeenAttack();
    m_bReturning = true;
}

void CRVSpriteFightConvolute::onConvoluteFinish() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // This is where an uncaught weapon stops: until it is off screen, each call adds one more tile
    // of flight and schedules itself again.
    if (unit->isOutOfScreen()) {
        unit->setVisible(false);
        m_bFlying = false;
        m_bReturning = false;
        return;
    }
    const float tile = battleTileSize().width;
    // Opposite to the facing, which carries on in the direction of the return leg.
    const float back = (unit->isFaceToDirection(1) ? -1.0f : 1.0f) * tile;
    engine::RefPtr<CRVSpriteFightConvolute> self(this);
    unit->runAction(
        engine::Sequence::create({engine::MoveBy::create(flightTime(back), Point(back, 0)),
                                  engine::CallFunc::create([self] { self->onConvoluteFinish(); })}));
}

void CRVSpriteFightConvolute::updatePosition() {
    lua_CRVSpriteAI* unit = host();
    // The catch is tested only on the return, since a weapon launched within catching range would
    // otherwise be caught at once.
    if (!m_bFlying || !m_bReturning || !unit) return;
    lua_CRVSpriteAI* owner = unit->getHost();
    const float tile = battleTileSize().width;
    // A missing or dead owner cannot catch, so the weapon flies on until it leaves the screen.
    if (!owner || owner->getHP() <= 0) return;
    // Only x is compared; with 40-pixel tiles the catch happens within 8 pixels.
    if (std::fabs(owner->getPositionX() - unit->getPositionX()) <= 2 * tile / 10) {
        unit->setVisible(false);
        m_bFlying = false;
        m_bReturning = false;
    }
}
