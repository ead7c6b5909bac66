/*
 * Implements Bellowin's attacks and the guard that his wake puts on the field. The wake's
 * onRealFight gives fury to allied heroes, creates the guard and runs a tagged sequence on the
 * host that ends the wake in steps. While on stage, the guard observes hits on its side and takes
 * their damage through shareBuddyDamage. Its death goes through its host to
 * notifyWeaponFightFinish, which replaces the sequence with a shorter one. Paths that end the
 * guard themselves, except interrupt, forget it first so that its death is not taken for an early
 * one.
 */
#include "src/battle/heroes/CRVSpriteFightBellowin.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVActionEvent.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteBrainNodes.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <climits>

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

// The action id at which the guard reports its death to its host.
constexpr int kActionDeath = 3;

// The cast is unchecked, so this may be used only in nodes that a CRVSpriteFightBellowin builds
// for itself.
CRVSpriteFightBellowin* bellowin(Agent* a) {
    return static_cast<CRVSpriteFightBellowin*>(a);
}

} // namespace

// --- the normal attack ---

void CRVSpriteFightBellowin::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // A null item leaves the earlier values in place.
    if (!item) return;
    m_nAllAwakening = item->getInt("nAllAwakening", 1, 0);
    m_nSelfAwakening = item->getInt("nSelfAwakening", 1, 0);
    m_fAddFightEffectTime = item->getFloat("fAddFightEffectTime", 1, 0.0f);
    m_fAddFight2EffectTime = item->getFloat("fAddFight2EffectTime", 1, 0.0f);
}

float CRVSpriteFightBellowin::getEffectTime() const {
    return m_nFightAction == 1 ? m_fAddFightEffectTime : m_fAddFight2EffectTime;
}

bool CRVSpriteFightBellowin::isAddEffectTime(float& start, float& accumulated, float& threshold) {
    // A start near zero means that the wait has not begun. Seeding it with the attack's start
    // makes the time count from there rather than from the first tick of this node.
    if (start < 1e-6f) start = m_fLastFightTime;
    threshold = getEffectTime();
    return DelayBySpeed(start, accumulated, threshold);
}

void CRVSpriteFightBellowin::addFightEffect() {
    if (lua_CRVSpriteAI* unit = host()) heroAddPlugin("Bellowin_FightEffect", nullptr, nullptr, unit);
}

// The effect's wait runs beside the hits.
BehaviorTreeNode* CRVSpriteFightBellowin::initRealFightBTNode() {
    auto* effect = new SequentialNode();
    effect
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return bellowin(a)->isAddEffectTime(start, accumulated, threshold);
        }))
        ->addChild(new Call([](Agent* a) { bellowin(a)->addFightEffect(); }));
    auto* hits = new SequentialNode();
    hits->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return a->isRealFightTime(start, accumulated, threshold);
        }))
        ->addChild(initSectionFight());
    // The parallel succeeds once both branches have, so the fighting flag is cleared after the
    // later one. If the effect is due at 0.8 and the hits finish at 0.5, the attack remains a real
    // fight until the effect has been added.
    auto* both = new ParallelNode(FAIL_ON_ALL, SUCCEED_ON_ALL);
    both->addChild(effect)->addChild(hits);
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(both)
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

void CRVSpriteFightBellowin::onRealFight() {
    // The base resolves the hit first; the fury follows for this call, so an attack that calls
    // this several times gives it several times.
    CRVSpriteFightAI::onRealFight();
    lua_CRVSpriteAI* unit = host();
    const QueryFactor filter = heroAllyFilter(unit);
    CRVSpriteTargetList* allies = heroQueryFullScreen(unit, &filter, VEK2_HERO_SITE);
    if (allies) {
        engine::RefPtr<CRVSpriteTargetList> keep(allies);
        for (unsigned i = 0; i < allies->count(); ++i)
            if (lua_CRVSpriteAI* ally = allies->get(i))
                ally->updateWakeFury(static_cast<float>(m_nAllAwakening), false);
    }
    if (unit) unit->updateWakeFury(static_cast<float>(m_nSelfAwakening), false);
}

// --- the thrown weapons ---

void CRVSpriteFightBellowinWeapon::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    if (!target) return;
    // This object has to be a named local: it must exist for the whole of the base call and ends
    // its effect when the method returns.
    HeroFuryFreeHit noFury(target);
    CRVSpriteFightAI::targetAcceptFight(target, param);
}

// --- the wake ---

void CRVSpriteFightBellowinWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightThreeStage::setConfig(item);
    if (!item) return;
    m_fAfterWakeHenshinContinue = item->getFloat("fAfterWakeHenshinContinue", 1, 0.0f);
    m_nAddAwakening = item->getInt("nAddAwakening", 1, 0);
}

lua_CRVSpriteAI* CRVSpriteFightBellowinWake::getGuard() const {
    lua_CRVSpriteAI* guard = m_guard.get();
    // A guard that has died but is still referenced counts as none, so callers never kill it
    // twice.
    return guard && !guard->isDead() ? guard : nullptr;
}

void CRVSpriteFightBellowinWake::setHostHenshin(bool on) {
    if (lua_CRVSpriteAI* unit = host()) unit->setTransformed(on);
}

void CRVSpriteFightBellowinWake::forgetGuard() {
    m_guard.reset();
}

void CRVSpriteFightBellowinWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    const QueryFactor filter = heroAllyFilter(unit);
    if (CRVSpriteTargetList* allies = heroQueryFullScreen(unit, &filter, VEK2_HERO_SITE)) {
        engine::RefPtr<CRVSpriteTargetList> keep(allies);
        for (unsigned i = 0; i < allies->count(); ++i) {
            lua_CRVSpriteAI* ally = allies->get(i);
            auto* role = dynamic_cast<lua_CRVSpriteRole*>(ally);
            // Allies that are not heroes get neither the fury nor the flag; the cast also drops
            // null entries.
            if (!role || !role->isHero()) continue;
            role->updateWakeFury(static_cast<float>(m_nAddAwakening), false);
            role->setWakeFuryFlag(lua_CRVSpriteRole::WakeFury_NoFall);
            // Remembered so that restoreWakeFlag clears the flag on the heroes that got it, even
            // if they have left the screen by then.
            m_flaggedHeroes.push_back(ArmyUnitRef(role));
        }
    }
    // If no guard can be made the reference is empty and the sequence below still runs, its kill
    // step then doing nothing.
    m_guard = ArmyUnitRef(createGuard());
    // The module outlives the host's actions: the host owns it.
    engine::WeakRef<CRVSpriteFightBellowinWake> self(this);
    // With a henshin time of 8 seconds and a keep time of 2, the host is transformed at 0, the
    // guard is killed, the flags restored and the loop ended at 8, and the transformation is
    // dropped at 10.
    engine::Action* wake = engine::Sequence::create(
        {engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->setHostHenshin(true);
         }),
         engine::DelayTime::create(getHenshinTime(unit)), engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->killWeapon();
         }),
         engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->restoreWakeFlag();
         }),
         engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->setIsWakeLooping(false);
         }),
         engine::DelayTime::create(m_fAfterWakeHenshinContinue), engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->setHostHenshin(false);
         })});
    // The tag covers the whole sequence, so stopping it also cancels the steps that have not run
    // yet.
    wake->setTag(kWakeTag);
    unit->runAction(wake);
}

// The guard comes from the battle field in front of the host, on the
// host's side (an enemy Bellowin's guard shares its own side's hits).
lua_CRVSpriteAI* CRVSpriteFightBellowinWake::createGuard() {
    lua_CRVSpriteAI* unit = host();
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (!unit || !field) return nullptr;
    const engine::Point at =
        unit->getPosition() + engine::Point(unit->transNumByAttackDir(kGuardDistance), 0);
    auto* guard = dynamic_cast<lua_CRVSpriteAI*>(
        field->createSpriteByDirection(at, kGuardItem, "", unit->getOffensive(), -1, true));
    if (!guard) return nullptr;
    setWeaponHP(guard);
    // Without this link the guard's getHost returns null and its death would never reach the wake.
    guard->setHost(unit);
    return guard;
}

void CRVSpriteFightBellowinWake::setWeaponHP(lua_CRVSpriteAI* guard) {
    lua_CRVSpriteAI* unit = host();
    if (!guard || !unit) return;
    const float span = static_cast<float>(unit->getMaxAp() - unit->getMinAp());
    // The draw picks a point in the attack range: with 100 to 200 and a draw of 16384 the HP is
    // about 150. A positive skill rate then multiplies it, a rate of 0 or less leaves it as drawn,
    // and the fraction is cut off.
    float hp = static_cast<float>(unit->getMinAp()) + static_cast<float>(BF_rand()) / 32767.0f * span;
    const float rate = unit->getSkillInjuryRates();
    if (rate > 0) hp *= mulGrowthFactor(unit, rate);
    const int value = static_cast<int>(hp);
    // The initial record gets the same value as the current HP, so that the guard starts at full
    // health by its own record.
    if (CRVDataSprite* base = guard->getInitialRecord()) base->setHP(value);
    guard->setHP(value);
}

void CRVSpriteFightBellowinWake::killWeapon() {
    lua_CRVSpriteAI* guard = getGuard();
    // The order matters: the guard is read, forgotten, then killed. Its death calls back into
    // notifyWeaponFightFinish, which returns at an empty reference; otherwise it would stop the
    // very sequence that is running this step.
    forgetGuard();
    if (guard) guard->kill();
}

void CRVSpriteFightBellowinWake::restoreWakeFlag() {
    for (const ArmyUnitRef& held : m_flaggedHeroes) {
        // A hero that has left gives null and a dead one is passed over. Emptying the list
        // afterwards makes repeated calls harmless, which matters as several ending paths come
        // here.
        auto* role = dynamic_cast<lua_CRVSpriteRole*>(held.get());
        if (role && !role->isDead()) role->setWakeFuryFlag(lua_CRVSpriteRole::WakeFury_None);
    }
    m_flaggedHeroes.clear();
}

// Does just the last part of the wake's sequence, under the same tag, so reset and interrupt can
// cancel it in the same way.
void CRVSpriteFightBellowinWake::runHenshinEnd() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    engine::WeakRef<CRVSpriteFightBellowinWake> self(this);
    engine::Action* end = engine::Sequence::create(
        {engine::DelayTime::create(m_fAfterWakeHenshinContinue), engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->setHostHenshin(false);
         })});
    end->setTag(kWakeTag);
    unit->runAction(end);
}

// The guard died before its time: the loop ends and the host keeps its
// fury state a while. A guard the wake itself ended was forgotten first.
void CRVSpriteFightBellowinWake::notifyWeaponFightFinish() {
    CRVSpriteFightThreeStage::notifyWeaponFightFinish();
    if (!m_guard) return;
    forgetGuard();
    // The old sequence must stop before runHenshinEnd starts the new one, as both carry this tag.
    // With a henshin time of 8 and a keep time of 2, a guard that dies at 3 leaves the host
    // transformed until 5 instead of 10.
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kWakeTag);
    restoreWakeFlag();
    runHenshinEnd();
}

void CRVSpriteFightBellowinWake::onDeadBegin() {
    CRVSpriteFightThreeStage::onDeadBegin();
    // The guard does not outlive its host. As killWeapon forgets it first, no keep time is started
    // for the dying host.
    killWeapon();
    restoreWakeFlag();
}

void CRVSpriteFightBellowinWake::reset() {
    const bool stopping = m_bStopping;
    CRVSpriteFightThreeStage::reset();
    killWeapon();
    restoreWakeFlag();
    // When the wake is ending by itself, the tail of the sequence is left running, so the host
    // keeps its transformation for the keep time.
    if (stopping) return;
    // Between lives the pending sequence goes with the wake.
    if (lua_CRVSpriteAI* unit = host()) {
        unit->stopActionByTag(kWakeTag);
        unit->setTransformed(false);
    }
}

void CRVSpriteFightBellowinWake::interrupt() {
    CRVSpriteFightThreeStage::interrupt();
    // Here the guard is killed without being forgotten, so its death comes back through
    // notifyWeaponFightFinish, which stops the sequence, restores the flags and starts the keep
    // time. With no living guard nothing would call back, so the lines below undo the wake at
    // once.
    if (lua_CRVSpriteAI* guard = getGuard()) {
        guard->kill();
        return;
    }
    forgetGuard();
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kWakeTag);
    restoreWakeFlag();
    setHostHenshin(false);
}

// --- the guard ---

CRVSpriteRoleBellowinWakeWeapon::~CRVSpriteRoleBellowinWakeWeapon() {
    // The observer is removed so that the center keeps no pointer to a destroyed guard; existing()
    // is asked so that teardown does not create a center.
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing())
        center->removeObserver(this, notification::AcceptingFightDefensePotion);
}

engine::Object* CRVSpriteRoleBellowinWakeWeapon::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteRoleBellowinWakeWeapon>(zone);
}

void CRVSpriteRoleBellowinWakeWeapon::onEnter() {
    lua_CRVSpriteRole::onEnter();
    // The largest int, so no other unit's hatred can exceed it while the guard stands.
    setHatred(INT_MAX);
    setShareBuddyDamage(true);
}

void CRVSpriteRoleBellowinWakeWeapon::onExit() {
    // Undone before the base leaves the stage, in the reverse of onEnter, so the guard takes no
    // more hits for others while it exits.
    setHatred(0);
    setShareBuddyDamage(false);
    lua_CRVSpriteRole::onExit();
}

// Not cached: leaving the battle drops the unit's observers.
void CRVSpriteRoleBellowinWakeWeapon::setShareBuddyDamage(bool on) {
    if (on) {
        CRVNotificationCenter::sharedNotificationCenter()->addObserver(
            this, callfuncO_selector(CRVSpriteRoleBellowinWakeWeapon::shareBuddyDamage),
            notification::AcceptingFightDefensePotion, nullptr);
    } else if (CRVNotificationCenter* center = CRVNotificationCenter::existing()) {
        center->removeObserver(this, notification::AcceptingFightDefensePotion);
    }
}

// Asks the center itself instead of a stored flag, so the answer holds even after observers were
// dropped elsewhere.
bool CRVSpriteRoleBellowinWakeWeapon::isSharingBuddyDamage() {
    CRVNotificationCenter* center = CRVNotificationCenter::existing();
    return center && center->observerExisted(this, notification::AcceptingFightDefensePotion);
}

// A hit on a guard is never passed on: two guards would hand one hit back
// and forth for ever.
void CRVSpriteRoleBellowinWakeWeapon::shareBuddyDamage(engine::Object* record) {
    auto* hit = dynamic_cast<CRVSpriteFightParam*>(record);
    if (!hit || !hit->m_pTarget || isDead()) return;
    lua_CRVSpriteAI* target = hit->m_pTarget;
    if (target == this || dynamic_cast<CRVSpriteRoleBellowinWakeWeapon*>(target)) return;
    if (target->getOffensive() != getOffensive()) return;
    const int damage = hit->m_nDamage;
    // A hit without damage is left untouched, and no empty hit is made for the guard.
    if (damage < 1) return;
    // The record is the one the ally's hit is being resolved with, so clearing it here spares the
    // ally. A hit of 120 leaves the ally with 0 and reaches the guard as a new record with a fixed
    // addition of 120, still credited to the original attacker.
    hit->m_nDamage = 0;
    hit->m_bAttackDamage = 0;
    CRVSpriteFightParam taken;
    taken.m_pTarget = this;
    taken.m_pAttacker = hit->m_pAttacker;
    taken.m_nFixedAddition = damage;
    // The damage taken over may kill the guard, so it holds a reference to itself until
    // acceptFight returns.
    engine::RefPtr<CRVSpriteRoleBellowinWakeWeapon> keep(this);
    acceptFight(&taken);
}

void CRVSpriteRoleBellowinWakeWeapon::changeAction(int actionId) {
    // The host is told only if the change to the death action is allowed, so a refused change does
    // not end the wake. It is told before the base switches the action.
    if (actionId == kActionDeath && enableChangeAction(actionId))
        if (lua_CRVSpriteAI* owner = getHost()) owner->notifyWeaponFightFinish();
    lua_CRVSpriteRole::changeAction(actionId);
}

lua_CRVSpriteAI* CRVSpriteRoleBellowinWakeWeapon::getHost() const {
    lua_CRVSpriteAI* owner = m_host.get();
    // The object may still exist but stand for another unit by now; comparing the ID stored by
    // setHost catches that and gives null.
    return owner && owner->getUnitID() == m_lHostID ? owner : nullptr;
}

void CRVSpriteRoleBellowinWakeWeapon::setHost(lua_CRVSpriteAI* host) {
    m_host.reset(host);
    m_lHostID = host ? host->getUnitID() : 0;
}

// --- the guard's brain ---

void CRVSpriteBrainBellowinWakeWeapon::initBehaviorTree() {
    using namespace CRVSpriteBrainNodes;
    // The death branch runs beside the endless loop, since a loop that never ends would keep a
    // branch placed after it from starting. Within the loop birth takes priority over idling, and
    // no branch for moving or attacking is added.
    setRoot(parallel({forever(priority({initBrainBorn(), initBrainIdle()})), initBrainDead()}));
}
