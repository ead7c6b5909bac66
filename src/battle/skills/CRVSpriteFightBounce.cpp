/*
 * Moves a projectile in shrinking hops while the behaviour tree keeps asking enableFight() whether
 * to strike. onBouncing() picks the aim and runs the first hop; the callback at the end of each
 * longer throw's hop enters bouncingFollowUp(), which runs the next one or calls onBounceFinish().
 * m_bBouncing is the link between motion and tree: it is set when the throw starts and cleared
 * when it ends. Each callback holds a RefPtr to the module, so the module outlives the actions
 * that call it.
 */
#include "src/battle/skills/CRVSpriteFightBounce.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/FadeOut.h"
#include "engine/actions/JumpTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/FlightGatedTree.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <cmath>

using engine::FiniteTimeAction;
using engine::Point;

void CRVSpriteFightBounce::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_fAttackDistance = item->getFloat("fAttackDistance", 1, 1);
    m_nBounceTimes = item->getInt("nBounceTimes", 1, 1);
    m_fLiveTime = item->getFloat("fLiveTime", 1, 1);
}

void CRVSpriteFightBounce::reset() {
    CRVSpriteFightAI::reset();
    m_bBouncing = false;
}

BehaviorTree::BehaviorTreeNode* CRVSpriteFightBounce::initBehaviorTree() {
    // onBouncing() is virtual, so a derived projectile changes its motion by overriding it and
    // keeps this tree.
    return buildFlightGatedTree(
        this, [](CRVSpriteFightAI* a) { static_cast<CRVSpriteFightBounce*>(a)->onBouncing(); },
        [](CRVSpriteFightAI* a) { return static_cast<CRVSpriteFightBounce*>(a)->enableFight(); });
}

FiniteTimeAction* CRVSpriteFightBounce::withTumble(FiniteTimeAction* jump) {
    // The turn takes its length from the jump so that both end together; each hop leaves the host
    // 20 degrees further round.
    const float t = jump->getDuration();
    auto* tumble = engine::Sequence::create(
        {engine::RotateBy::create(t / 3, -10), engine::RotateBy::create(t * 2 / 3, 30)});
    return engine::Spawn::create({jump, tumble});
}

void CRVSpriteFightBounce::saveHostScale() {
    lua_CRVSpriteAI* unit = host();
    m_fSavedScaleX = unit->getScaleX();
    m_fSavedScaleY = unit->getScaleY();
}

void CRVSpriteFightBounce::onBouncing() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    m_bBouncing = true;
    const engine::Size tile = battleTileSize();
    float d = std::fabs(m_fAttackDistance * tile.width);
    Point aim = m_newTargetPos;
    if (lua_CRVSpriteAI* first = m_pTargetList ? m_pTargetList->get(0) : nullptr) {
        const engine::Rect box = first->getCollisionAABB(0);
        aim = Point(box.origin.x + box.size.width / 2, box.origin.y);
    }
    // Scatters the aim by -0.5 to +0.5 tile in steps of 0.05.
    aim.x += tile.width * (static_cast<float>(BF_rand() % 21) * 0.05f - 0.5f);
    saveHostScale();
    unit->setOpacity(255);
    unit->setRotation(0);
    m_nBounces = 0;
    const Point from = unit->getPosition();
    const float f = aim.x - from.x;
    if (f < 0) d = -d;
    m_fBounceDistance = d;
    engine::RefPtr<CRVSpriteFightBounce> self(this);
    const float first = kRatio * d;
    if (std::fabs(f) <= std::fabs(first)) {
        // f and d have the same sign here, so the duration is not negative, and the test for 0
        // prevents a division by zero. With d = 200 the first hop could cover 123.6; an aim 100
        // away takes half of m_fLiveTime and rises 50.
        const float duration = d != 0 ? f / d * m_fLiveTime : 0;
        auto* hop = engine::JumpTo::create(duration, Point(from.x + f, 0), std::fabs(f) / 2, 1);
        unit->runAction(engine::Sequence::create(
            {withTumble(hop), engine::CallFunc::create([self] { self->onBounceFinish(); })}));
        return;
    }
    m_nBounces = 1;
    const float half = unit->getCollisionAABB(0).size.height / 2;
    const float duration = kRatio * m_fLiveTime;
    auto* hop = engine::JumpTo::create(duration, Point(from.x + first, half), std::fabs(first) / 2, 1);
    unit->runAction(engine::Sequence::create(
        {withTumble(hop), engine::CallFunc::create([self] { self->bouncingFollowUp(); })}));
    // The fade runs beside the hops and ends at m_fLiveTime, about when a second hop would land
    // (0.618 + 0.382 of that time).
    unit->runAction(engine::Sequence::create(
        {engine::DelayTime::create(duration), engine::FadeOut::create(m_fLiveTime - duration)}));
}

void CRVSpriteFightBounce::bouncingFollowUp() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    if (m_nBounces >= m_nBounceTimes) {
        onBounceFinish();
        return;
    }
    // Counting up before the power makes the second hop use 0.618 squared. For a distance of 200
    // the hops are 123.6, 76.4 and 47.2, and their durations shrink by the same factors.
    ++m_nBounces;
    const float q = std::pow(kRatio, static_cast<float>(m_nBounces));
    const float step = m_fBounceDistance * q;
    const float duration = m_fLiveTime * q;
    const Point from = unit->getPosition();
    const float half = unit->getCollisionAABB(0).size.height / 2;
    auto* hop = engine::JumpTo::create(duration, Point(from.x + step, half), std::fabs(step) / 2, 1);
    // The squash fills the first quarter of the new hop, so it shows just after the previous
    // landing.
    auto* squash = engine::Sequence::create(
        {engine::ScaleTo::create(duration / 8, m_fSavedScaleX, 0.8f * m_fSavedScaleY),
         engine::ScaleTo::create(duration / 8, m_fSavedScaleX, m_fSavedScaleY)});
    engine::RefPtr<CRVSpriteFightBounce> self(this);
    unit->runAction(
        engine::Sequence::create({engine::Spawn::create({withTumble(hop), squash}),
                                  engine::CallFunc::create([self] { self->bouncingFollowUp(); })}));
}

void CRVSpriteFightBounce::onBounceFinish() {
    lua_CRVSpriteAI* unit = host();
    // Cleared before the host check, so the bounce counts as over even when the host is gone.
    m_bBouncing = false;
    if (!unit) return;
    // This also ends the fade and any squash halfway through, which is why the scale has to be put
    // back from the saved values.
    unit->stopAllActions();
    unit->setPosition(Point(0, 0));
    unit->setScaleX(m_fSavedScaleX);
    unit->setScaleY(m_fSavedScaleY);
}

bool CRVSpriteFightBounce::enableFight() {
    return gateOnEyeWhileMoving(this, m_bBouncing);
}
