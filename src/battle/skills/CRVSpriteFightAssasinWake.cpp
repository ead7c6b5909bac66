/*
 * Carries the assassin to its target and back around one strike, with the flash action played on
 * the way out and on the way home. Two flags steer the tree: m_bFlashing stays up from before the
 * first flash until the strike's action ends, and m_bPlayingFlashAction covers a single flash.
 * endFightActionNotify lowers them, which lets the waiting nodes go on. onFlashing(true) saves the
 * host's place and locks the target, targetAcceptFight sends the hits to that target, and
 * onFlashing(false) restores the place and lets the target go.
 */
#include "src/battle/skills/CRVSpriteFightAssasinWake.h"

#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;
using namespace BehaviorTree;

namespace {

constexpr int kWake = 8;
constexpr int kFlash = 31;

using Agent = CRVSpriteFightAI;
using Self = CRVSpriteFightAssasinWake;

// The cast is unchecked; it holds because the nodes built here run with an assassin wake as their
// agent.
Self* self(Agent* a) {
    return static_cast<Self*>(a);
}

// Waits fFlashTime seconds of the host's animation.
BehaviorTreeNode* waitFlashTime() {
    return new WaitForSignalFunctionEx<Agent>(
        [](Agent* a, float& start, float& accumulated, float& threshold) {
            threshold = self(a)->getFlashTime();
            return a->DelayBySpeed(start, accumulated, threshold);
        });
}

// Takes a plain function pointer, so the lambdas passed in cannot capture; state has to be reached
// through the agent.
BehaviorTreeNode* call(void (*f)(Agent*)) {
    return new FunctionCall<Agent>(f);
}

BehaviorTreeNode* waitFlashActionOver() {
    return new WaitForSignalFunction<Agent>([](Agent* a) { return self(a)->isPlayingFlashAction(); }, false);
}

} // namespace

float CRVSpriteFightAssasinWake::getFlashTime() const {
    CRVSpriteConfigItem* item = getConfigItem();
    return item ? item->getFloat("fFlashTime", 1, 0) : 0;
}

// Find the target, choose the action, flash to it, then strike and play
// side by side, and end as any attack.
BehaviorTreeNode* CRVSpriteFightAssasinWake::initBehaviorTree() {
    // Unlike in the base tree, the closing branch is not part of this parallel node; it follows in
    // the sequence, once the flash back is done as well.
    auto* strike = new ParallelNode(FAIL_ON_ALL, SUCCEED_ON_ALL);
    strike->addChild(initRealFightBTNode())->addChild(initPlayFightActionBTNode());
    auto* root = new SequentialNode();
    // The start is recorded after the flash, so the time spent on the way out lies before it.
    root->addChild(initCheckTargetBTNode())
        ->addChild(call([](Agent* a) { a->setFighting(true); }))
        ->addChild(call([](Agent* a) { a->checkFightAction(); }))
        ->addChild(call([](Agent* a) { self(a)->setFlashing(true); }))
        ->addChild(initFlashTo())
        ->addChild(call([](Agent* a) { a->recodeFightTime(); }))
        ->addChild(strike)
        ->addChild(initWaitingFinishBTNode());
    return root;
}

BehaviorTreeNode* CRVSpriteFightAssasinWake::initFlashTo() {
    auto* node = new SequentialNode();
    node->addChild(call([](Agent* a) { self(a)->playFlash(); }))
        ->addChild(call([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(call([](Agent* a) { self(a)->setPlayingFlashAction(true); }))
        ->addChild(call([](Agent* a) { self(a)->setSneaking(true); }))
        ->addChild(waitFlashTime())
        ->addChild(call([](Agent* a) { self(a)->onFlashing(true); }))
        ->addChild(waitFlashActionOver())
        ->addChild(waitFlashActionOver());
    return node;
}

BehaviorTreeNode* CRVSpriteFightAssasinWake::initPlayFightActionBTNode() {
    auto* node = new SequentialNode();
    node->addChild(call([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(call([](Agent* a) { a->changeSpriteAction(kWake); }))
        ->addChild(new WaitForSignalFunction<Agent>([](Agent* a) { return self(a)->isFlashing(); }, false))
        ->addChild(initFlashBack());
    return node;
}

BehaviorTreeNode* CRVSpriteFightAssasinWake::initFlashBack() {
    auto* node = new SequentialNode();
    node->addChild(call([](Agent* a) { self(a)->playFlash(); }))
        ->addChild(call([](Agent* a) { self(a)->setPlayingFlashAction(true); }))
        ->addChild(waitFlashTime())
        ->addChild(call([](Agent* a) { self(a)->onFlashing(false); }))
        ->addChild(waitFlashActionOver())
        ->addChild(call([](Agent* a) { self(a)->setSneaking(false); }));
    return node;
}

// The flash's end ends the attack's animation only once the strike is
// over; the end of any other action is the strike's.
void CRVSpriteFightAssasinWake::endFightActionNotify(int action) {
    // The end of the first flash finds m_bFlashing up and is kept from the base class. The wake
    // action's end then lowers the flag, so the end of the second flash is passed on.
    if (action == kFlash) {
        if (!m_bFlashing) CRVSpriteFightHeavy::endFightActionNotify(action);
        m_bPlayingFlashAction = false;
    } else {
        m_bFlashing = false;
    }
}

// The flash is the host's own action; the attack's action stays the
// wake's.
void CRVSpriteFightAssasinWake::playFlash() {
    lua_CRVSpriteAI* unit = host();
    if (unit && unit->isActionValid(kFlash)) unit->changeAction_BT(kFlash);
}

void CRVSpriteFightAssasinWake::setPlayingFlashAction(bool playing) {
    lua_CRVSpriteAI* unit = host();
    // Stays false when the host has no valid flash action: playFlash then starts nothing, and a
    // wait for its end would not finish.
    m_bPlayingFlashAction = playing && unit && unit->isActionValid(kFlash);
}

void CRVSpriteFightAssasinWake::setSneaking(bool sneaking) {
    lua_CRVSpriteAI* unit = host();
    m_bSneaking = sneaking;
    if (!unit) return;
    if (sneaking)
        unit->startInAir();
    else
        unit->endInAir();
}

void CRVSpriteFightAssasinWake::setLockTarget(lua_CRVSpriteAI* unit) {
    m_pLockTarget = unit;
    m_lLockTargetId = unit ? unit->getUnitID() : 0;
}

lua_CRVSpriteAI* CRVSpriteFightAssasinWake::getLockTarget() const {
    lua_CRVSpriteAI* unit = m_pLockTarget.get();
    // The id tells a recycled object from the unit that was locked; a mismatch reads as no lock.
    return unit && unit->getUnitID() == m_lLockTargetId ? unit : nullptr;
}

void CRVSpriteFightAssasinWake::faceDirection(int direction) {
    lua_CRVSpriteAI* unit = host();
    if (!unit || unit->isFaceToDirection(direction)) return;
    unit->turnAround();
    unit->reverseEyeView();
}

void CRVSpriteFightAssasinWake::followShadow() {
    if (lua_CRVSpriteRole* role = getHostRole()) role->updateShadowPosY(-1);
}

void CRVSpriteFightAssasinWake::onFlashing(bool to) {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    if (!to) {
        unit->setPosition(m_savedPosition);
        unit->setGroundHeight(m_fSavedGroundY);
        unit->setZOrder(m_nSavedZOrder);
        faceDirection(unit->getAttackDirection());
        followShadow();
        setLockTarget(nullptr);
        return;
    }
    // Saved before the target check, so that the flash back has a place to return to even when no
    // target was found.
    m_savedPosition = unit->getPosition();
    m_fSavedGroundY = unit->getGroundHeight();
    m_nSavedZOrder = unit->getZOrder();
    lua_CRVSpriteAI* target = m_pTargetList ? m_pTargetList->get(0) : nullptr;
    if (!target) {
        setLockTarget(nullptr);
        return;
    }
    const engine::Rect box = target->getCollisionAABB(0);
    const float half = unit->getCollisionAABB(0).size.width / 2;
    const bool targetRight = target->isFaceTowardRight();
    // Stands at the target's back: with a box from 300 to 380 and an own width of 40, a target
    // facing right gives 300 - 20 = 280, one facing left 380 + 20 = 400. The host then faces the
    // same way as the target.
    const float x = targetRight ? box.origin.x - half : box.origin.x + box.size.width + half;
    const float y = target->getGroundHeight();
    unit->setPosition(Point(x, y));
    faceDirection(targetRight ? 1 : -1);
    unit->setGroundHeight(y);
    unit->setZOrder(target->getZOrder());
    followShadow();
    setLockTarget(target);
}

void CRVSpriteFightAssasinWake::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // The argument and the parameter are switched together, so the base class sees the same target
    // in both. Without a live lock the given target stands.
    if (lua_CRVSpriteAI* locked = getLockTarget()) {
        target = locked;
        param.m_pTarget = locked;
    }
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
}

void CRVSpriteFightAssasinWake::reset() {
    CRVSpriteFightHeavy::reset();
    m_bFlashing = false;
    m_bPlayingFlashAction = false;
    // Undone only if it was begun, so a reset outside a sneak does not call endInAir.
    if (m_bSneaking) setSneaking(false);
    setLockTarget(nullptr);
}

void CRVSpriteFightAssasinWake::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) setLockTarget(nullptr);
    CRVSpriteFightHeavy::onExit();
}
