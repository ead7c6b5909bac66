/*
 * Launches the attacker and the units it hits in the first section along separate but similar
 * flights. Each passes through a delay, the flight and an end step, chained by actions under one
 * tag, so stopping that tag cancels whichever stage is running. Victims are halted and recorded
 * before their launch, and the record holds what must be undone on release. The normal end is
 * knockedEnd; an interrupt, death or reset instead drops the victims and lands the attacker at
 * once.
 */
#include "src/battle/skills/CRVSpriteFightKnockedToAir.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/JumpBy.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/CRVJumpParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

using engine::FiniteTimeAction;
using engine::Point;

namespace {

constexpr int kStatusFall = 22;

// An ease of a positive rate; a rate of 0 or less leaves the motion plain.
FiniteTimeAction* easeOut(engine::IntervalAction* action, float rate) {
    if (rate > 0) return engine::EaseOut::create(action, rate);
    return action;
}

FiniteTimeAction* easeIn(engine::IntervalAction* action, float rate) {
    if (rate > 0) return engine::EaseIn::create(action, rate);
    return action;
}

} // namespace

void CRVSpriteFightKnockedToAir::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightCatch::setConfig(item);
    if (!item) return;
    m_fKnockedStartFrame = item->getFloat("fKnockedStartFrame", 1, 0);
    m_fKnockedHeight = item->getFloat("fKnockedHeight", 1, 0);
    m_fKnockedRotate = item->getFloat("fKnockedRotate", 1, 0);
    m_fUpFrame = item->getFloat("fUpFrame", 1, 0);
    m_fUpActionRate = item->getFloat("fUpActionRate", 1, 0);
    m_fDownFrame = item->getFloat("fDownFrame", 1, 0);
    m_fDownActionRate = item->getFloat("fDownActionRate", 1, 0);
    m_fCatchActionRate = item->getFloat("fCatchActionRate", 1, 1);
    m_fAddSpeedRate = item->getFloat("fAddSpeedRate", 1, 0.45f);
    m_fBackFrame = item->getFloat("fBackFrame", 1, 0);
    m_fBackStartFrame = item->getFloat("fBackStartFrame", 1, 0);
}

float CRVSpriteFightKnockedToAir::knockFrames(float frames) const {
    lua_CRVSpriteAI* unit = host();
    // Without a host the time is 0.
    return unit ? unit->getFrameToTimeWithRate(frames) : 0;
}

// --- the hit and the launch ---

void CRVSpriteFightKnockedToAir::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // Read before the inherited call, so the test reflects the section as it was on entry.
    const bool first = m_nSectionsLeft == m_nSectionCount;
    CRVSpriteFightCatch::targetAcceptFight(target, param);
    if (first) haltTargetForKnock(target);
}

void CRVSpriteFightKnockedToAir::onRealFight() {
    const bool first = m_nSectionsLeft == m_nSectionCount;
    CRVSpriteFightCatch::onRealFight();
    // Launches the attacker even if no victim was taken; victims are launched from their own hits.
    if (first && host()) scheduleKnocked(host(), false);
}

void CRVSpriteFightKnockedToAir::haltTargetForKnock(lua_CRVSpriteAI* target) {
    if (!haltForKnock(target)) return;
    setLockTarget(target);
    // Needs the record that haltForKnock has just made, since the added speed is noted there.
    hasteVictim(target, m_fAddSpeedRate);
    scheduleKnocked(target, true);
}

bool CRVSpriteFightKnockedToAir::haltForKnock(lua_CRVSpriteAI* target) {
    if (!target || target->getHP() <= 0 || target->getNpcSize() > 1) return false;
    // Checked before the halt: a unit halted without a record could not be released by freeTarget.
    if (m_victims.size() >= kVictimLimit) return false;
    if (!haltTarget(target, true, 0)) return false;
    target->setRotation(0);
    // Stands the victim upright on the ground first, because the launch takes the current position
    // as the place to land.
    target->setPositionY(target->getGroundHeight());
    m_victims.push_back({HeldUnit::of(target), 0});
    return true;
}

void CRVSpriteFightKnockedToAir::hasteVictim(lua_CRVSpriteAI* target, float rate) {
    for (Victim& victim : m_victims) {
        if (victim.held.get() != target) continue;
        target->setActionRateFactor(target->getActionRateFactor() + rate);
        // Notes the added rate so that exactly this much is taken off later: 1 becomes 1.45 with
        // the default 0.45, and returns to 1 on release even if other effects changed the rate
        // meanwhile.
        victim.haste += rate;
        return;
    }
}

void CRVSpriteFightKnockedToAir::scheduleKnocked(lua_CRVSpriteAI* unit, bool isTarget) {
    if (!unit) return;
    // Ends a lunge still under way, which would move the unit during the knock.
    unit->stopActionByTag(kCatchTag);
    engine::RefPtr<CRVSpriteFightKnockedToAir> self(this);
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    // The reference keeps the object alive, but its id may change while the delay runs; the
    // callback compares the two and launches nothing if they differ.
    const int64_t id = unit->getUnitID();
    engine::Action* wait =
        engine::Sequence::create({engine::DelayTime::create(knockFrames(m_fKnockedStartFrame)),
                                  engine::CallFunc::create([self, keep, id, isTarget] {
                                      if (keep->getUnitID() == id) self->knockedUp(keep.get(), isTarget);
                                  })});
    wait->setTag(kKnockTag);
    unit->runAction(wait);
}

void CRVSpriteFightKnockedToAir::knockedUp(lua_CRVSpriteAI* unit, bool isTarget) {
    lua_CRVSpriteAI* attacker = host();
    if (!unit || !attacker) return;
    unit->stopActionByTag(kKnockTag);
    const engine::Size tile = battleTileSize();
    // Only victims are turned, in a sense that depends on the attack direction; the attacker gets
    // 0.
    const float angle = isTarget ? attacker->transNumByAttackDir(m_fKnockedRotate) : 0;
    const Point start = unit->getPosition();
    engine::RefPtr<CRVSpriteFightKnockedToAir> self(this);
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    const int64_t id = unit->getUnitID();
    FiniteTimeAction* after = nullptr;
    // After landing, a victim makes one small hop of 0.6 tile along the attack direction and 0.2
    // tile high, while the attacker waits in place before going back.
    if (isTarget)
        after = engine::JumpBy::create(0.3f, Point(attacker->transNumByAttackDir(0.6f * tile.width), 0),
                                       0.2f * tile.height, 1);
    else
        after = engine::DelayTime::create(knockFrames(m_fBackStartFrame));
    // Kept for landAttacker, which needs the height if the flight is cut short.
    if (!isTarget) m_fAttackerGround = start.y;
    // The fall is an absolute move to the start, so it ends on the launch point whatever the rise
    // did. The height is measured in tile widths: 2 with 80-pixel tiles rises 160 pixels. The turn
    // is undone after the hop, just before the end step.
    engine::Action* flight = engine::Sequence::create(
        {engine::RotateBy::create(0, angle), engine::CallFunc::create([self, keep, isTarget] {
             keep->startInAir();
             // Set together with startInAir, so landAttacker calls endInAir only for a flight that
             // has really begun.
             if (!isTarget) self->m_bAttackerFlying = true;
         }),
         easeOut(engine::MoveBy::create(knockFrames(m_fUpFrame), Point(0, m_fKnockedHeight * tile.width)),
                 m_fUpActionRate),
         easeIn(engine::MoveTo::create(knockFrames(m_fDownFrame), start), m_fDownActionRate),
         engine::CallFunc::create([keep] { keep->addJumpEffect(CRVJumpParam::create(1, 2)); }),
         engine::CallFunc::create([self, keep, isTarget] {
             keep->endInAir();
             if (!isTarget) self->m_bAttackerFlying = false;
         }),
         after, engine::RotateBy::create(0, -angle), engine::CallFunc::create([self, keep, id, isTarget] {
             // The id is compared again, since it may have changed during the flight.
             if (keep->getUnitID() == id) self->knockedEnd(keep.get(), isTarget);
         })});
    flight->setTag(kKnockTag);
    unit->runAction(flight);
}

void CRVSpriteFightKnockedToAir::knockedEnd(lua_CRVSpriteAI* unit, bool isTarget) {
    if (isTarget) {
        freeTarget(unit);
        return;
    }
    lua_CRVSpriteAI* attacker = host();
    // If the catch was already ended elsewhere, the attacker stays where it is.
    if (!m_bCatching || !attacker) return;
    const float back = knockFrames(m_fBackFrame);
    // A return time of almost nothing, or a dead attacker, skips the way back but still ends the
    // catch.
    if (back > 0.01f && attacker->getHP() > 0) {
        attacker->stopActionByTag(kKnockTag);
        engine::Action* home = easeOut(engine::MoveTo::create(back, m_catchOrigin), m_fCatchActionRate);
        home->setTag(kKnockTag);
        attacker->runAction(home);
    }
    // The catch ends as the return starts, not when the attacker arrives.
    m_bCatching = false;
    // Forgets the lock without releasing the unit; its record remains until its own flight ends.
    m_lock = HeldUnit();
}

// --- freeing the victims ---

void CRVSpriteFightKnockedToAir::freeTarget(lua_CRVSpriteAI* unit) {
    auto it = std::find_if(m_victims.begin(), m_victims.end(),
                           [unit](const Victim& victim) { return victim.held.get() == unit; });
    // A unit without a record is ignored, so a second release takes off no speed twice.
    if (it == m_victims.end()) return;
    const Victim victim = *it; // alive until freed
    // Removed before the halt ends, so a nested call for the same unit finds nothing to undo.
    m_victims.erase(it);
    haltTarget(unit, false, 0);
    if (unit->getHP() > 0) unit->setActionRateFactor(unit->getActionRateFactor() - victim.haste);
}

void CRVSpriteFightKnockedToAir::dropVictim(const HeldUnit& victim) {
    // A held unit that is no longer the same one is left untouched.
    if (!victim.isSame()) return;
    lua_CRVSpriteAI* unit = victim.unit.get();
    if (unit->getHP() > 0) {
        unit->setRotation(0);
        // The flight must stop before the release, or it would go on moving the unit and reach its
        // end step later.
        unit->stopActionByTag(kKnockTag);
        unit->setStatus(kStatusFall, nullptr);
    }
    freeTarget(unit);
}

void CRVSpriteFightKnockedToAir::freeLockTarget() {
    const HeldUnit lock = m_lock;
    // Cleared before the drop, so a nested call does not meet the same lock again.
    m_lock = HeldUnit();
    dropVictim(lock);
    // Victims of earlier launches still in the air fall as well.
    const std::vector<Victim> rest = std::move(m_victims);
    // A moved-from vector has no guaranteed content; clearing it gives a known empty start.
    m_victims.clear();
    for (const Victim& victim : rest) {
        if (!victim.held.isSame()) continue;
        // Put back one at a time because freeTarget looks the unit up in this list; without the
        // record neither the halt nor the added speed would be undone.
        m_victims.push_back(victim);
        dropVictim(victim.held);
    }
    m_victims.clear();
}

void CRVSpriteFightKnockedToAir::setLockTarget(lua_CRVSpriteAI* unit) {
    m_lock = HeldUnit::of(unit);
}

lua_CRVSpriteAI* CRVSpriteFightKnockedToAir::getLockTarget() const {
    // Gives null once the held unit is no longer the same one, so callers do not act on a
    // stranger.
    return m_lock.isSame() ? m_lock.unit.get() : nullptr;
}

// --- the ends of an attack ---

void CRVSpriteFightKnockedToAir::landAttacker() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Comes before the flying test, so it also cancels a launch still waiting or a return under
    // way.
    unit->stopActionByTag(kKnockTag);
    if (!m_bAttackerFlying) return;
    m_bAttackerFlying = false;
    unit->endInAir();
    // Restoring the height is enough, as the attacker's flight is purely vertical.
    unit->setPositionY(m_fAttackerGround);
}

void CRVSpriteFightKnockedToAir::interrupt() {
    // Victims go first, while the host and the records needed for their release are still in
    // place; death and reset keep the same order.
    freeLockTarget();
    landAttacker();
    CRVSpriteFightCatch::interrupt();
}

void CRVSpriteFightKnockedToAir::onDeadBegin() {
    freeLockTarget();
    landAttacker();
    CRVSpriteFightCatch::onDeadBegin();
}

void CRVSpriteFightKnockedToAir::reset() {
    freeLockTarget();
    landAttacker();
    CRVSpriteFightCatch::reset();
}

void CRVSpriteFightKnockedToAir::onExit() {
    CRVSpriteFightCatch::onExit();
    // While m_bIsEnter is set, leaving the scene keeps the victims and the lock.
    if (!lua_CRVParallaxNode::m_bIsEnter) freeLockTarget();
}

// --- the lunge ---

engine::FiniteTimeAction* CRVSpriteFightKnockedToAir::catchMove(const Point& point, float duration) {
    // Shares its easing rate with the way back in knockedEnd, so changing that key affects both
    // moves.
    return easeOut(engine::MoveTo::create(duration, point), m_fCatchActionRate);
}
