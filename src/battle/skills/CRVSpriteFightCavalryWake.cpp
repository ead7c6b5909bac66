/*
 * Runs the cavalry's wake attack as two tagged actions on the host. The behaviour tree starts the
 * first, a charge timed to finish at the attack frame; onRealFight then stops it and starts the
 * second, a timed sequence of pricks, a draw back and a dash. Every hit goes through prick, and
 * m_bPenetrating tells targetAcceptFight whether the hit belongs to the dash. Interrupting or
 * resetting stops both actions by their tags.
 */
#include "src/battle/skills/CRVSpriteFightCavalryWake.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/Sequence.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/skills/CRVSpriteFightCavalry.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;
using namespace BehaviorTree;

namespace {

constexpr int kStatusRepel = 12;

} // namespace

void CRVSpriteFightCavalryWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    const int level = levelOfHost();
    m_sWeaponName = item->getString("sWeaponWake", level, "");
    m_fPrickDelayFrame = item->getFloat("fPrickDelayFrame", level, 0);
    m_fPenetrateBackFrame = item->getFloat("fPenetrateBackFrame", level, 0);
    m_fPenetrateChargeFrame = item->getFloat("fPenetrateChargeFrame", level, 0);
    m_ptPenetrateBackUnit = item->getPoint("ptPenetrateBackUnit", level, Point());
    m_ptPenetrateChargeUnit = item->getPoint("ptPenetrateChargeUnit", level, Point());
}

BehaviorTreeNode* CRVSpriteFightCavalryWake::initPlayFightActionBTNode() {
    using Agent = CRVSpriteFightAI;
    // The tree only launches the charge and does not wait for the move; the pricks are started
    // separately, from onRealFight.
    auto* node = new SequentialNode();
    node->addChild(new FunctionCall<Agent>([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new FunctionCall<Agent>([](Agent* a) { a->changeFightAction(); }))
        ->addChild(
            new FunctionCall<Agent>([](Agent* a) { static_cast<CRVSpriteFightCavalryWake*>(a)->Charge(); }));
    return node;
}

Point CRVSpriteFightCavalryWake::chargeDestination() const {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return Point();
    if (lua_CRVSpriteAI* target = m_pTargetList ? m_pTargetList->get(0) : nullptr)
        return target->getCollisionPosByDir(0, Point(0, 0.5f), unit->getAttackDirection());
    // With no target the charge aims two tiles ahead, and Charge still takes the confront distance
    // off that.
    return Point(unit->getPositionX() + unit->transNumByAttackDir(2 * battleTileSize().width),
                 unit->getPositionY());
}

// Up to the confront distance before the target, by the attack frame.
void CRVSpriteFightCavalryWake::Charge() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    const float w = battleTileSize().width;
    const float facing = unit->isFaceTowardRight() ? 1.0f : -1.0f;
    // From x 100 facing right, with the target's edge at 400 and a confront distance of 1.5 tiles
    // of 40 pixels, the move is 400 - 100 - 60 = 240. Only x is used, so the host keeps its row.
    const float dx =
        chargeDestination().x - unit->getPositionX() - facing * unit->getConfrontDistance().x * w;
    // The attack frame time is for rate 1: 0.6 seconds at rate 2 leaves 0.3 for the charge. A rate
    // of 0 or less would break the division, so the time is then used unscaled.
    const float rate = unit->getAnimationRate();
    auto* move =
        engine::MoveBy::create(rate > 0 ? m_fAttackFrameTime / rate : m_fAttackFrameTime, Point(dx, 0));
    move->setTag(kChargeTag);
    unit->stopActionByTag(kChargeTag);
    unit->runAction(move);
}

void CRVSpriteFightCavalryWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    m_bPenetrating = false;
    // Scales the bonus in place, so a second call before the bonus is set anew would leave a
    // sixteenth instead of a quarter.
    m_fDamageBonus *= 0.25f;
    // The charge must end here, wherever it has got to, or its movement would add to that of the
    // sequence below.
    unit->stopActionByTag(kChargeTag);
    const float w = battleTileSize().width;
    const float rate = unit->getAnimationRate();
    const float delay = unit->getFrameToTimeWithRate(m_fPrickDelayFrame);
    // The callbacks hold this reference, which keeps the module alive for as long as the sequence
    // can still call it.
    engine::RefPtr<CRVSpriteFightCavalryWake> self(this);
    auto prickNow = [self] { self->prick(); };
    // With a prick delay of 0.1 seconds and rate 2, the pricks fall at 0, 0.1 and 0.2, and the
    // draw back begins at 0.4: the third delay plus 0.2 / 2. The final callback runs once the dash
    // has arrived, so its hit is made from the end position.
    auto* run = engine::Sequence::create({
        engine::CallFunc::create(prickNow),
        engine::DelayTime::create(delay),
        engine::CallFunc::create(prickNow),
        engine::DelayTime::create(delay),
        engine::CallFunc::create(prickNow),
        engine::DelayTime::create(delay),
        engine::DelayTime::create(rate > 0 ? 0.2f / rate : 0.2f),
        engine::MoveBy::create(unit->getFrameToTimeWithRate(m_fPenetrateBackFrame),
                               Point(unit->transNumByAttackDir(w * m_ptPenetrateBackUnit.x), 0)),
        engine::MoveBy::create(unit->getFrameToTimeWithRate(m_fPenetrateChargeFrame),
                               Point(unit->transNumByAttackDir(w * m_ptPenetrateChargeUnit.x), 0)),
        engine::CallFunc::create([self] { self->penetrate(); }),
    });
    run->setTag(kPrickTag);
    // Without this an earlier sequence would go on pricking and moving the host beside the new
    // one.
    unit->stopActionByTag(kPrickTag);
    unit->runAction(run);
}

Point CRVSpriteFightCavalryWake::frontPoint() const {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return Point();
    const engine::Rect box = unit->getCollisionAABB(0);
    return Point(frontOfBox(unit, unit), box.origin.y + box.size.height / 2);
}

void CRVSpriteFightCavalryWake::prick() {
    // The front point is worked out afresh on each call, so the area follows the host as it moves.
    fightAttackArea(frontPoint(), m_expandLB, m_expandRT);
}

void CRVSpriteFightCavalryWake::penetrate() {
    // Must be set before the prick, because targetAcceptFight reads it to tell the dash's hit from
    // the three pricks.
    m_bPenetrating = true;
    prick();
}

void CRVSpriteFightCavalryWake::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // Both conditions are needed: the three pricks never repel, and neither does a dash that is
    // not the wake's last attack. The status is set before the base class handles the hit.
    if (target && m_bPenetrating && isLastWakeAttack()) {
        CRVStatusParam request;
        request.src = host();
        target->setStatus(kStatusRepel, &request);
    }
    CRVSpriteFightAI::targetAcceptFight(target, param);
}

void CRVSpriteFightCavalryWake::interrupt() {
    if (lua_CRVSpriteAI* unit = host()) {
        unit->stopActionByTag(kChargeTag);
        // The pricks still to come are callbacks inside this action, so stopping it cancels them
        // as well as the movement.
        unit->stopActionByTag(kPrickTag);
    }
}

void CRVSpriteFightCavalryWake::reset() {
    CRVSpriteFightAI::reset();
    interrupt();
    m_bPenetrating = false;
}
