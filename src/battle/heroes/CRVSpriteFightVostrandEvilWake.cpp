/*
 * Charges the host at one chosen victim, hits it, throws it into the air and brings both back to
 * where they were. changeFightAction starts the charge and picks the victim, onRealFight hits it,
 * and the first section's hit schedules the knock. knockedUp saves the victim's place and runs the
 * flight; knockedEnd sends the host back and restores the victim. The movements are tagged actions
 * on the two units, so callbacks look up the module and the victim again before acting. endEarly
 * stops the movements when the wake is cut short.
 */
#include "src/battle/heroes/CRVSpriteFightVostrandEvilWake.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/EaseRate.h"
#include "engine/actions/MoveBy.h"
#include "engine/actions/MoveTo.h"
#include "engine/actions/RotateBy.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Spawn.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/skills/BattleTiles.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using engine::Point;

namespace {

// The knock's steps in seconds: up while spinning once, a slow half turn,
// down, a pause on the ground.
constexpr float kRiseTime = 0.1f;
constexpr float kSpinTime = 1.25f;
constexpr float kFallTime = 0.2f;
constexpr float kLandedTime = 0.1f;
// The way back to the charge's start.
constexpr float kBackTime = 0.2f;
// Ahead of the host when no listed unit is alive, in tile widths.
constexpr float kChargeAhead = 2.5f;

} // namespace

void CRVSpriteFightVostrandEvilWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (!item) return;
    m_fKnockDelay = item->getFloat("fKnockedStartTime", 1, 0);
    // The height counts in tile widths: 3 with tiles 80 wide lifts the victim by 240.
    m_fKnockHeight = item->getFloat("fKnockedHeight", 1, 0);
}

float CRVSpriteFightVostrandEvilWake::byHostRate(float seconds) const {
    lua_CRVSpriteAI* unit = host();
    const float rate = unit ? unit->getAnimationRate() : 1.0f;
    // At a rate of 2, 0.6 seconds become 0.3. A rate of zero or less leaves the time as it is,
    // which also avoids a division by zero.
    return rate > 0 ? seconds / rate : seconds;
}

// --- the charge ---

void CRVSpriteFightVostrandEvilWake::changeFightAction() {
    CRVSpriteFightHeavy::changeFightAction();
    // The victim is picked as the action begins, so that it is known by the time onRealFight looks
    // for it.
    charge();
}

void CRVSpriteFightVostrandEvilWake::charge() {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    if (!item || !unit) return;
    const float time = item->getFloat("fChargeTime", 1, 0);
    // A charge time under a hundredth of a second means no charge, and no victim is picked either.
    if (time < 0.01f) return;
    if (!heroHasBattleMap(VEK2_HERO_SITE)) return;
    QueryFactor filter;
    filter.typeMask = 2;
    filter.layerMask = 3;
    filter.side = unit->getOffensive();
    CRVSpriteTargetList* listed = heroQueryFullScreen(unit, &filter, VEK2_HERO_SITE);
    if (!listed || listed->empty()) return;
    engine::RefPtr<CRVSpriteTargetList> keep(listed);
    // Nearest to the hero himself, after the priorities.
    CRVSpriteTargetList::SortParam order;
    // The distance is measured from the host's own place on the map.
    order.reference = getPosInMap(unit);
    order.priorityHero = m_bPriorityHero;
    order.priorityLocationMask = m_nPriorityLocation;
    order.armyMask = -1;
    order.npcMask = -1;
    listed->sortFromNearToFar(order);
    lua_CRVSpriteAI* victim = listed->get();
    m_victim = HeldUnit::of(victim);
    // This is where moveBack returns to, so it has to be read before the move begins.
    m_chargeStart = unit->getPosition();
    const Point destination =
        victim ? Point(victim->getPositionX(), m_chargeStart.y)
               : Point(m_chargeStart.x + unit->transNumByAttackDir(kChargeAhead * battleTileSize().width),
                       m_chargeStart.y);
    // The action belongs to the unit and may outlast this module, so its callbacks hold a weak
    // reference.
    engine::WeakRef<CRVSpriteFightVostrandEvilWake> self(this);
    unit->stopActionByTag(kChargeTag);
    engine::Action* run = engine::Sequence::create(
        {engine::DelayTime::create(byHostRate(item->getFloat("fChargeStartTime", 1, 0))),
         engine::CallFunc::create([self] {
             // The host leaves the ground only after the start delay. The flag records that an
             // endInAir is owed from then on.
             auto* wake = self.get();
             lua_CRVSpriteAI* mover = wake ? wake->host() : nullptr;
             if (!mover) return;
             mover->startInAir();
             wake->m_bHostInAir = true;
         }),
         engine::EaseOut::create(engine::MoveTo::create(byHostRate(time), destination),
                                 item->getFloat("fChargeActionRate", 1, 1))});
    run->setTag(kChargeTag);
    unit->runAction(run);
    m_bCharged = true;
    // The id lets chargedHost tell this unit from a later life of the same object.
    m_nHostId = unit->getUnitID();
}

lua_CRVSpriteAI* CRVSpriteFightVostrandEvilWake::chargedHost() const {
    lua_CRVSpriteAI* unit = host();
    return unit && unit->getUnitID() == m_nHostId ? unit : nullptr;
}

void CRVSpriteFightVostrandEvilWake::moveBack() {
    lua_CRVSpriteAI* unit = chargedHost();
    // The flag is taken and cleared first, so several callers may ask for the return and one
    // charge is answered by one return.
    const bool charged = m_bCharged;
    m_bCharged = false;
    if (!unit || !charged) return;
    engine::WeakRef<CRVSpriteFightVostrandEvilWake> self(this);
    // What is left of the charge is stopped, or two moves would pull at the host's position.
    unit->stopActionByTag(kChargeTag);
    engine::Action* back = engine::Sequence::create(
        {engine::MoveTo::create(kBackTime, m_chargeStart), engine::CallFunc::create([self] {
             auto* wake = self.get();
             // The in-air flag stays up during the run back, so endEarly can still put the host on
             // his feet if the return is cut off.
             if (!wake || !wake->host()) return;
             wake->host()->endInAir();
             wake->m_bHostInAir = false;
         })});
    back->setTag(kChargeTag);
    unit->runAction(back);
}

// --- the hit ---

void CRVSpriteFightVostrandEvilWake::onRealFight() {
    lua_CRVSpriteAI* victim = m_victim.get();
    if (!victim || victim->getHP() <= 0) {
        m_victim = HeldUnit();
        // Nothing to hit: the hero comes back from his charge.
        moveBack();
        return;
    }
    // The section count is read before the base runs, so the test describes the state at the start
    // of this hit.
    const bool first = m_nSectionsLeft == m_nSectionCount;
    CRVSpriteFightHeavy::onRealFight();
    // Nobody was thrown: the hero comes back at once.
    if (first && !m_knocked.isSame()) moveBack();
}

// The list handed in is ignored: the unit chosen by the charge is the one that is hit.
void CRVSpriteFightVostrandEvilWake::fightAttackList(CRVSpriteTargetList*) {
    lua_CRVSpriteAI* victim = m_victim.get();
    lua_CRVSpriteAI* unit = host();
    if (!victim || !unit) return;
    checkCritical();
    CRVSpriteFightParam hit;
    fillFightParam(victim, hit);
    targetAcceptFight(victim, hit);
    CRVSpriteConfigItem* item = getConfigItem();
    unit->addPlugins(item, unit, nullptr, victim, "lsPlugins");
    unit->addRandPlugins(item, unit, nullptr, victim, "lsPlugins_Rand");
}

void CRVSpriteFightVostrandEvilWake::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
    // Later sections do damage without a new knock, and a waking target is not thrown.
    if (!target || m_nSectionsLeft != m_nSectionCount || target->isWaking()) return;
    // A unit the hit killed, or one that cannot be halted, stays where it is.
    if (haltTarget(target, true, 0)) scheduleKnocked(target, true);
}

// --- the knock ---

void CRVSpriteFightVostrandEvilWake::scheduleKnocked(lua_CRVSpriteAI* unit, bool knock) {
    if (!unit) return;
    // One victim in the air at a time: an earlier one lands first.
    if (m_knocked.isSame() && m_knocked.unit.get() != unit) restoreVictim();
    // This must follow the restore above, which clears m_knocked and would otherwise forget the
    // new victim.
    m_knocked = HeldUnit::of(unit);
    engine::WeakRef<CRVSpriteFightVostrandEvilWake> self(this);
    // The held unit is copied into the callback, so a later change of m_knocked cannot redirect
    // this knock to another unit.
    const HeldUnit held = m_knocked;
    unit->stopActionByTag(kKnockTag);
    engine::Action* wait = engine::Sequence::create(
        {engine::DelayTime::create(byHostRate(m_fKnockDelay)), engine::CallFunc::create([self, held, knock] {
             if (auto* wake = self.get())
                 if (lua_CRVSpriteAI* victim = held.get()) wake->knockedUp(victim, knock);
         })});
    wait->setTag(kKnockTag);
    unit->runAction(wait);
}

void CRVSpriteFightVostrandEvilWake::knockedUp(lua_CRVSpriteAI* unit, bool knock) {
    if (!unit) return;
    // Knocked again while it flies: it still lands where it stood first.
    if (!m_bFlying) {
        m_nVictimZOrder = unit->getZOrder();
        m_victimPosition = unit->getPosition();
    }
    unit->setZOrder(kKnockZOrder);
    m_bFlying = true;
    // The anchor moves to the middle so that the victim spins around its own centre.
    unit->setAnchorPoint(Point(0.5f, 0.5f));
    const float rise = m_fKnockHeight * battleTileSize().width;
    // With the anchor in the middle, the landing point is raised by half the height: from y 100
    // and a height of 120 the middle comes down at 160.
    const Point landing(m_victimPosition.x, m_victimPosition.y + unit->getContentSize().height / 2);
    engine::WeakRef<CRVSpriteFightVostrandEvilWake> self(this);
    const HeldUnit held = HeldUnit::of(unit);
    engine::Action* flight = engine::Sequence::create(
        {engine::Spawn::create(
             {engine::MoveBy::create(kRiseTime, Point(0, rise)), engine::RotateBy::create(kRiseTime, 360)}),
         engine::RotateBy::create(kSpinTime, 180), engine::MoveTo::create(kFallTime, landing),
         engine::CallFunc::create([held] {
             if (lua_CRVSpriteAI* victim = held.get()) victim->setRotation(0);
         }),
         engine::DelayTime::create(kLandedTime), engine::CallFunc::create([self, held, knock] {
             if (auto* wake = self.get())
                 if (lua_CRVSpriteAI* victim = held.get()) wake->knockedEnd(victim, knock);
         })});
    flight->setTag(kKnockTag);
    // The old action is stopped before the new one runs, since both carry the same tag.
    unit->stopActionByTag(kKnockTag);
    unit->runAction(flight);
}

void CRVSpriteFightVostrandEvilWake::knockedEnd(lua_CRVSpriteAI* unit, bool) {
    moveBack();
    // Another unit may have been scheduled since; its knock is left alone.
    if (unit && m_knocked.get() == unit) restoreVictim();
    m_victim = HeldUnit();
}

void CRVSpriteFightVostrandEvilWake::restoreVictim() {
    // The state is copied and cleared before the unit is touched, so a call made from within finds
    // nothing left to restore.
    const HeldUnit knocked = m_knocked;
    const bool flying = m_bFlying;
    m_knocked = HeldUnit();
    m_bFlying = false;
    lua_CRVSpriteAI* unit = knocked.get();
    if (!unit) return;
    unit->stopActionByTag(kKnockTag);
    // A knock that is still waiting has saved no position or z-order, so nothing is put back; the
    // unit is just released from its halt.
    if (flying) {
        unit->resetAnchorPoint();
        unit->setRotation(0);
        unit->setPosition(m_victimPosition);
        unit->setZOrder(m_nVictimZOrder);
    }
    haltTarget(unit, false, 0);
    unit->updateEyePosition();
}

// --- the ends ---

void CRVSpriteFightVostrandEvilWake::endEarly() {
    restoreVictim();
    m_victim = HeldUnit();
    // The host is not run back here: he stays where the charge was cut off and stands.
    m_bCharged = false;
    lua_CRVSpriteAI* unit = chargedHost();
    const bool inAir = m_bHostInAir;
    m_bHostInAir = false;
    if (!unit) return;
    unit->stopActionByTag(kChargeTag);
    if (inAir) unit->endInAir();
}

void CRVSpriteFightVostrandEvilWake::interrupt() {
    CRVSpriteFightHeavy::interrupt();
    endEarly();
}

void CRVSpriteFightVostrandEvilWake::onDeadBegin() {
    CRVSpriteFightHeavy::onDeadBegin();
    endEarly();
}

// The wake's end stops the module with its knock still under way, which
// finishes by itself; any other reset ends it at once.
void CRVSpriteFightVostrandEvilWake::reset() {
    // The flag is read before the base reset, which may change it.
    const bool stopping = m_bStopping;
    CRVSpriteFightHeavy::reset();
    if (!stopping) endEarly();
}
