/*
 * Runs attacks that drop weapons on a target, some of them after a delay. Each delayed drop is a
 * tagged action on the host that holds only weak references, so it can be cancelled by tag and
 * does nothing once its module or target is gone. The wake also buffs allies and blocks the host's
 * fury gains, with a timer on the module itself and a flag that pairs each block with one release.
 * The wake weapon then strikes the first unit it covers and turns the loss into healing for its
 * owner.
 */
#include "src/battle/heroes/CRVSpriteFightPraxmire.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "src/battle/army/ArmyUnitRef.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/heroes/HeroTimedSteps.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

constexpr int kActionFight2 = 24;
constexpr int kActionDeath = 3;

// The weapon made from a hit record on the target, placed at the point,
// active on the map, rebel with its host.
lua_CRVSpriteAI* dropWeapon(CRVSpriteFight& fight, lua_CRVSpriteAI* target, const engine::Point& at) {
    lua_CRVSpriteAI* unit = fight.host();
    if (!unit || !target) return nullptr;
    CRVSpriteFightParam param;
    fight.fillFightParam(target, param);
    // Created at the usual shoot position and moved to the given point before it joins the map.
    lua_CRVSpriteAI* weapon = fight.createWeapon(fight.getWeaponShootPosition(), param, "");
    if (!weapon) return nullptr;
    weapon->setPosition(at);
    weapon->setActive(true);
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->addToMap(weapon);
    if (unit->getRebel()) weapon->setRebel(true);
    return weapon;
}

// The first unit of the attack's target list.
lua_CRVSpriteAI* firstTarget(const CRVSpriteFight& fight) {
    CRVSpriteTargetList* targets = fight.getTargetList();
    return targets ? targets->get(0) : nullptr;
}

} // namespace

// --- the normal attack ---

void CRVSpriteFightPraxmire::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    // No item sets the gain to 0, whereas the wake's setConfig keeps its old values.
    m_fAddWakeFury = item ? item->getFloat("fAddWakeFury", 1, 0.0f) : 0.0f;
}

// Fury is given before the wait for the attack frame, so an attack interrupted during that wait
// has already paid it out.
BehaviorTreeNode* CRVSpriteFightPraxmire::initRealFightBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new Call([](Agent* a) { static_cast<CRVSpriteFightPraxmire*>(a)->regainWakeFury(); }))
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return a->isRealFightTime(start, accumulated, threshold);
        }))
        ->addChild(initSectionFight())
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

void CRVSpriteFightPraxmire::regainWakeFury() {
    if (lua_CRVSpriteAI* unit = host()) unit->updateWakeFury(m_fAddWakeFury, false);
}

void CRVSpriteFightPraxmire::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (m_nFightAction != kActionFight2 || !unit) {
        CRVSpriteFightHeavy::onRealFight();
        return;
    }
    // The first weapon falls now and the second 0.15 seconds later, one step further on.
    createWeapon2(0);
    // The attack may have let go of its targets by then: the second weapon
    // falls on the same unit while it is still that unit.
    engine::WeakRef<CRVSpriteFightPraxmire> self(this);
    const ArmyUnitRef target(firstTarget(*this));
    engine::Action* second = engine::Sequence::create(
        {engine::DelayTime::create(kSecondWeaponDelay), engine::CallFunc::create([self, target] {
             if (auto* fight = self.get()) fight->createWeapon2At(1, target.get());
         })});
    // The tag is how reset and interrupt find the pending drop; without it a second weapon could
    // still fall after the attack was cut off.
    second->setTag(kWeaponTag);
    unit->runAction(second);
}

lua_CRVSpriteAI* CRVSpriteFightPraxmire::createWeapon2(int k) {
    return createWeapon2At(k, firstTarget(*this));
}

// The target is checked for death again because it may have died during the delay. For k = 1 and
// tiles 64 wide the weapon lands 25.6 beyond it, in the host's facing. The height is that of the
// ground, so a target in the air still gets the weapon at ground level.
lua_CRVSpriteAI* CRVSpriteFightPraxmire::createWeapon2At(int k, lua_CRVSpriteAI* target) {
    lua_CRVSpriteAI* unit = host();
    if (!unit || !target || target->isDead()) return nullptr;
    const engine::Point at(getPosInMap(target).x +
                               unit->transNumByAttackDir(static_cast<float>(k) * 0.4f * heroTileWidth()),
                           target->getGroundHeight());
    return dropWeapon(*this, target, at);
}

void CRVSpriteFightPraxmire::reset() {
    CRVSpriteFightHeavy::reset();
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kWeaponTag);
}

void CRVSpriteFightPraxmire::interrupt() {
    CRVSpriteFightHeavy::interrupt();
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kWeaponTag);
}

// --- the wake ---

CRVSpriteWakePraxmire::~CRVSpriteWakePraxmire() {
    // The center was given a plain pointer to this module in recover, so the entry has to go
    // before the module does. Nothing is left to remove when no center exists.
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing())
        center->removeObserver(this, notification::AcceptingFightRealHitBefore);
}

void CRVSpriteWakePraxmire::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_nApDEFPercent = item->getInt("nApDEFPercent", 1, 0);
    m_fBuffContinue = item->getFloat("fBuffContinue", 1, 0.0f);
}

void CRVSpriteWakePraxmire::recover() {
    CRVSpriteFightAI::recover();
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(CRVSpriteWakePraxmire::onRealHitBefore),
        notification::AcceptingFightRealHitBefore, nullptr);
}

// The wake's own end lets the fury block run to its time; a reset between
// lives gives the fury gains back at once.
void CRVSpriteWakePraxmire::reset() {
    // Read before the base reset, which could change it. When the wake ends by itself, the early
    // return leaves the observer, the pending weapon and the fury timer in place, so the weapon
    // can still fall after the wake is over.
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    if (stopping) return;
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing())
        center->removeObserver(this, notification::AcceptingFightRealHitBefore);
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kWeaponTag);
    stopActionByTag(kAwakeningTag);
    resetAwakening();
}

// A host that leaves the stage (after the wake too) gets its fury gains back
// before its next life.
void CRVSpriteWakePraxmire::onExit() {
    CRVSpriteFightAI::onExit();
    stopActionByTag(kAwakeningTag);
    resetAwakening();
}

// Unlike reset, an interruption cancels the weapon and the fury block whether or not the wake was
// already stopping.
void CRVSpriteWakePraxmire::interrupt() {
    CRVSpriteFightAI::interrupt();
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kWeaponTag);
    stopActionByTag(kAwakeningTag);
    resetAwakening();
}

void CRVSpriteWakePraxmire::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    const QueryFactor filter = heroAllyFilter(unit);
    if (CRVSpriteTargetList* allies = heroQueryFullScreen(unit, &filter, VEK2_HERO_SITE)) {
        engine::RefPtr<CRVSpriteTargetList> keep(allies);
        for (unsigned i = 0; i < allies->count(); ++i) {
            lua_CRVSpriteAI* ally = allies->get(i);
            if (!ally) continue;
            Lua_ArmSprite* buff =
                heroAddPlugin("Lirabeth_EffectBuff", nullptr, nullptr, ally, {m_fBuffContinue, ally});
            // The percent becomes a fraction, 30 giving 0.3. An ally whose buff was not made, or
            // is no CRVPlugin, gets no amount.
            if (auto* plugin = dynamic_cast<CRVPlugin*>(buff)) plugin->setAmount(m_nApDEFPercent * 0.01);
        }
    }
    // The flag keeps a wake that comes during a block from blocking twice.
    if (!m_bAwakeningBlocked) {
        unit->setIsGethitAwakening(false);
        unit->setIsAttackAwakening(false);
        m_bAwakeningBlocked = true;
    }
    // A new wake restarts the timer instead of adding a second one. With a buff of 5 seconds and a
    // second wake after 3, the fury gains return at 8 seconds; the old timer would have ended the
    // block at 5.
    stopActionByTag(kAwakeningTag);
    engine::WeakRef<CRVSpriteWakePraxmire> self(this);
    engine::Action* block = engine::Sequence::create(
        {engine::DelayTime::create(m_fBuffContinue), engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->resetAwakening();
         })});
    block->setTag(kAwakeningTag);
    runAction(block);
    // A drop still pending from an earlier wake is replaced, so one wake leaves one weapon to
    // fall.
    unit->stopActionByTag(kWeaponTag);
    // The wake has let go of its targets by then: the weapon falls on the
    // first one while it is still that unit.
    const ArmyUnitRef target(firstTarget(*this));
    engine::Action* weapon = engine::Sequence::create(
        {engine::DelayTime::create(kWeaponDelay), engine::CallFunc::create([self, target] {
             if (auto* wake = self.get()) wake->createWeaponWakeAt(target.get());
         })});
    weapon->setTag(kWeaponTag);
    unit->runAction(weapon);
}

void CRVSpriteWakePraxmire::resetAwakening() {
    // Callers may come here without a block, from onExit for example. The return keeps them from
    // switching the host's fury gains on when this module had not switched them off.
    if (!m_bAwakeningBlocked) return;
    m_bAwakeningBlocked = false;
    if (lua_CRVSpriteAI* unit = host()) {
        unit->setIsGethitAwakening(true);
        unit->setIsAttackAwakening(true);
    }
}

lua_CRVSpriteAI* CRVSpriteWakePraxmire::createWeaponWake() {
    return createWeaponWakeAt(firstTarget(*this));
}

lua_CRVSpriteAI* CRVSpriteWakePraxmire::createWeaponWakeAt(lua_CRVSpriteAI* target) {
    if (!target || target->isDead()) return nullptr;
    // Uses the target's full position at the moment of the drop, height included, while the second
    // normal weapon uses the ground height.
    return dropWeapon(*this, target, getPosInMap(target));
}

// --- the wake weapon ---

void CRVSpriteFightPraxmireWeaponWake::onRealFight() {
    lua_CRVSpriteAI* weapon = host();
    CRVQueryMap* query = CRVQueryMap::current();
    const QueryFactor* filter = weapon ? weapon->GetEyeInfo() : nullptr;
    if (!heroHasBattleMap(VEK2_HERO_SITE) || !query || !filter) return;
    const engine::Rect box = weapon->getCollisionAABB(0);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    // The query takes two opposite corners, so the box's size is added to its origin.
    query->querySpriteByPixel(box.origin,
                              engine::Point(box.origin.x + box.size.width, box.origin.y + box.size.height),
                              list, *filter);
    lua_CRVSpriteAI* target = list->get(0);
    if (!target) return;
    // Keeps the unit alive through the hit, the plugins and its death.
    engine::RefPtr<lua_CRVSpriteAI> keepTarget(target);
    int amount = 0;
    if (target->isHero() || target->getNpcType() == 5) {
        CRVSpriteFightParam hit;
        fillFightParam(target, hit);
        targetAcceptFight(target, hit);
        // Taken after the hit was accepted, so that it holds the outcome.
        amount = hit.m_nDamage;
        // A probability of 30 passes for the remainders 0 to 29; 0 never passes and 100 does every
        // time.
        if (BF_rand() % 100 < m_nPluginProbability)
            weapon->addPlugins(getConfigItem(), weapon, nullptr, target, "lsPlugins");
    } else {
        // The HP has to be read before the death action starts, because it is the amount to heal.
        amount = target->getHP();
        target->changeAction(kActionDeath);
    }
    lua_CRVSpriteAI* owner = weapon->getHost();
    if (!owner || amount <= 0) return;
    CRVSpriteFightParam heal;
    heal.m_pTarget = owner;
    heal.m_pAttacker = weapon;
    // Healing goes through the same path as a hit, with a negative addition: a soldier felled with
    // 800 HP gives -800. The record starts fresh, so nothing of the strike carries over.
    heal.m_nFixedAddition = -amount;
    heal.m_bAttackDamage = 0;
    targetAcceptFight(owner, heal);
}
