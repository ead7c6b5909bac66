/*
 * Drives two kinds of attack and two wakes for one hero. The plain attack drops a weapon on a
 * random target, while the second kind runs a timed sequence on the host that moves it to a
 * target, strikes and moves it back. Both wakes hang a weapon plugin on the host through a shared
 * base, which lets it go on the wake's end, reset or exit and removes it on an interrupt. The
 * wakes build behaviour trees that decide when the plugin appears and when the strikes fall.
 */
#include "src/battle/heroes/CRVSpriteFightOrrimund.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/skills/BoolAlway.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

using engine::Point;

namespace {

constexpr int kWake = 8;
constexpr int kAttackTypeThrown = 5;

// The plugin of that name on the host at the host's level, from the pool.
Lua_ArmSprite* addHostPlugin(const std::string& name, lua_CRVSpriteAI* host) {
    // An empty name gives null, so a wake without a configured plugin simply shows none.
    if (!host || name.empty()) return nullptr;
    return CRVUnitPluginServices::shared()->addPlugin(name, host, nullptr, nullptr, host->getLevel());
}

} // namespace

// --- the attack ---

void CRVSpriteFightOrrimund::checkDamageBonus() {
    CRVSpriteFightMultiBarrel::checkDamageBonus();
    // The whole attack factor goes into each hit, with no split over combos as in the wakes that
    // fire many weapons.
    if (lua_CRVSpriteAI* unit = host()) m_fDamageBonus = unit->getAttackFactor();
}

void CRVSpriteFightOrrimund::checkWeapon() {
    // Fight2 throws nothing, so it sets only the attack type and skips the base's choice of
    // weapon.
    if (m_nFightAction == kFight2) {
        m_nAttackType = fight2AttackType();
        return;
    }
    m_nAttackType = kAttackTypeThrown;
    CRVSpriteFightMultiBarrel::checkWeapon();
}

// Fight drops the weapon at the ground under a target drawn at random.
lua_CRVSpriteAI* CRVSpriteFightOrrimund::createWeapon(const Point& point, CRVSpriteFightParam& param,
                                                      const std::string& name) {
    if (m_nFightAction != kFight) return nullptr;
    CRVSpriteTargetList* targets = getTargetList();
    if (!targets || targets->count() == 0) return nullptr;
    // Holds the list while the target is drawn and the weapon is made, in case either step lets it
    // go.
    engine::RefPtr<CRVSpriteTargetList> keep(targets);
    lua_CRVSpriteAI* target = heroDrawFromList(getTargetList());
    // Calls the multi-shot version directly, passing over the multi-barrel one.
    lua_CRVSpriteAI* weapon = CRVSpriteFightMultiShot::createWeapon(point, param, name);
    if (!weapon) return nullptr;
    CRVSpriteConfigItem* item = getConfigItem();
    const Point scale =
        item ? item->getPoint("ptWeaponScale" + getFightActionName(), m_nFightAction, Point(1, 1))
             : Point(1, 1);
    heroScaleWeapon(weapon, scale);
    // Only the target's x is used; y is 0, the ground line, however high the target stands.
    if (target) weapon->setPosition(Point(target->getPosition().x, 0));
    return weapon;
}

void CRVSpriteFightOrrimund::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (m_nFightAction != kFight2) {
        CRVSpriteFightMultiBarrel::onRealFight();
        return;
    }
    lua_CRVSpriteAI* target = heroDrawFromList(getTargetList());
    if (!unit || !target) return;
    // Only x is taken from the target, so the height of the vanish point stays as it was.
    m_ptVanish.x = target->getPosition().x;
    // The return point uses the ground height, so a host in the air when the strike starts comes
    // back on the ground.
    m_ptReturn = Point(unit->getPosition().x, unit->getGroundHeight());
    // The sequence runs on the unit and may outlast this module; the weak reference turns its
    // remaining steps into no-ops then.
    engine::WeakRef<CRVSpriteFightOrrimund> self(this);
    auto call = [self](void (CRVSpriteFightOrrimund::*step)()) {
        return engine::CallFunc::create([self, step] {
            if (CRVSpriteFightOrrimund* fight = self.get()) (fight->*step)();
        });
    };
    auto frames = [unit](float n) { return engine::DelayTime::create(unit->getFrameToTimeWithRate(n)); };
    // The waits add up: he moves to the target after 4 frames, strikes at 10, returns at 29, and
    // the sequence ends at 33. Frame times follow the unit's rate at the moment the sequence is
    // built.
    engine::Action* strike =
        engine::Sequence::create({frames(4), call(&CRVSpriteFightOrrimund::onDisappear), frames(6),
                                  call(&CRVSpriteFightOrrimund::onRealFightForFight2), frames(19),
                                  call(&CRVSpriteFightOrrimund::onAppear), frames(4)});
    strike->setTag(kVanishTag);
    // Stops a strike still running, so two sequences never move the host at once. The same tag
    // lets interrupt find it.
    unit->stopActionByTag(kVanishTag);
    unit->runAction(strike);
}

void CRVSpriteFightOrrimund::onDisappear() {
    if (lua_CRVSpriteAI* unit = host()) unit->setPosition(m_ptVanish);
}

void CRVSpriteFightOrrimund::onAppear() {
    if (lua_CRVSpriteAI* unit = host()) unit->setPosition(m_ptReturn);
}

void CRVSpriteFightOrrimund::onRealFightForFight2() {
    CRVSpriteFightMultiBarrel::onRealFight();
    // Tested again after the base strike, since the action may have changed by then; only Fight2
    // shakes the screen.
    if (m_nFightAction != kFight2) return;
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShaky2D(1, 200, 200);
}

// Only a strike still on its way brings him back: without one the return
// point is not his.
void CRVSpriteFightOrrimund::interrupt() {
    CRVSpriteFightMultiBarrel::interrupt();
    lua_CRVSpriteAI* unit = host();
    if (m_nFightAction != kFight2 || !unit || !unit->getActionByTag(kVanishTag)) return;
    unit->stopActionByTag(kVanishTag);
    // The stopped sequence can no longer run its own return step, so it is done here.
    onAppear();
}

void CRVSpriteFightOrrimundEvil::checkDamageBonus() {
    // Names the multi-barrel class on purpose: going through the direct parent would put the full
    // attack factor back.
    CRVSpriteFightMultiBarrel::checkDamageBonus();
}

// --- what the wakes share ---

void OrrimundWeaponPluginWake::keepPlugin(const std::string& name) {
    // When no plugin can be made, the one kept earlier stays.
    if (Lua_ArmSprite* plugin = addHostPlugin(name, host())) m_weaponPlugin.keep(plugin);
}

void OrrimundWeaponPluginWake::endFightActionNotify(int action) {
    CRVSpriteFightHeavy::endFightActionNotify(action);
    // Other actions ending on this module leave the plugin in place.
    if (action == kWake) m_weaponPlugin.release();
}

void OrrimundWeaponPluginWake::interrupt() {
    CRVSpriteFightHeavy::interrupt();
    m_weaponPlugin.remove();
}

void OrrimundWeaponPluginWake::reset() {
    CRVSpriteFightHeavy::reset();
    m_weaponPlugin.release();
}

void OrrimundWeaponPluginWake::onExit() {
    CRVSpriteFightHeavy::onExit();
    // While m_bIsEnter is set the exit does not end the wake's hold on the plugin.
    if (!lua_CRVParallaxNode::m_bIsEnter) m_weaponPlugin.release();
}

// --- the wake ---

void CRVSpriteFightOrrimundWake::addEffectPlugin() {
    keepPlugin("Orrimund_WeaponWake");
}

BehaviorTree::BehaviorTreeNode* CRVSpriteFightOrrimundWake::initPlayFightActionBTNode() {
    using Call = BehaviorTree::FunctionCall<CRVSpriteFightOrrimundWake>;
    // The steps run in order, so the plugin waits for the action change and then for kPluginDelay.
    // The tree is newly allocated and handed to the caller.
    auto* node = new BehaviorTree::SequentialNode();
    node->addChild(new Call([](CRVSpriteFightOrrimundWake* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new Call([](CRVSpriteFightOrrimundWake* a) { a->changeFightAction(); }))
        ->addChild(new BehaviorTree::Delay(kPluginDelay))
        ->addChild(new Call([](CRVSpriteFightOrrimundWake* a) { a->addEffectPlugin(); }));
    return node;
}

void CRVSpriteFightOrrimundWake::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    lua_CRVSpriteAI* attacker = param.m_pAttacker;
    // Keeps the attacker alive through the hit, because its thunder value is written back
    // afterwards.
    engine::RefPtr<lua_CRVSpriteAI> keep(attacker);
    const int thunder = attacker ? attacker->getThunderAp() : 0;
    // The raise lasts for this one hit: a value of 20 becomes 25 and is set back to 20. Without
    // the last step it would grow by 5 with every target.
    if (attacker) attacker->setThunderAp(thunder + kThunderRaise);
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
    if (attacker) attacker->setThunderAp(thunder);
}

// --- the enemy form's wake ---

void CRVSpriteFightOrrimundEvilWake::setConfig(CRVSpriteConfigItem* item) {
    OrrimundWeaponPluginWake::setConfig(item);
    // Cleared first, so a new config without a plugin list does not keep the old name.
    m_sPluginName.clear();
    if (!item) return;
    const std::vector<std::string> names = item->getListString("lsPluginsOnce", 1, {});
    if (!names.empty()) m_sPluginName = names.front();
}

void CRVSpriteFightOrrimundEvilWake::addEffectPlugin() {
    keepPlugin(m_sPluginName);
}

// The first strike and the plugin, then the further sections, each after
// its interval; a limit below 2 strikes once.
BehaviorTree::BehaviorTreeNode* CRVSpriteFightOrrimundEvilWake::initSectionFight() {
    using namespace BehaviorTree;
    using Agent = CRVSpriteFightOrrimundEvilWake;
    using Call = FunctionCall<Agent>;
    // The condition reads the flag when the tree runs, not when it is built.
    auto* reorient = new SequentialNode();
    reorient->addChild(new BoolCondition<Agent>(&m_bSectionReorientation, true))
        ->addChild(new Call([](Agent* a) { a->checkTargetForRealFight(); }));
    auto* section = new SequentialNode();
    // Each pass waits for its interval before striking. The BoolAlway wrapper keeps a false
    // reorientation flag from stopping the section: only the new target search is skipped, and the
    // strike still follows.
    section->addChild(new Call([](Agent* a) { a->cleanHasBeenAttack(); }))
        ->addChild(new WaitForSignalFunctionEx<Agent>(
            [](Agent* a, float& start, float& accumulated, float& threshold) {
                return a->delayBySpeedForSection(start, accumulated, threshold);
            }))
        ->addChild((new BoolAlway(true))->addChild(reorient))
        ->addChild(new Call([](Agent* a) { a->onRealFight(); }));
    auto* further = new PriorityNode();
    // The first strike is made outside the loop, so a section count of 3 repeats twice. The count
    // is read when the tree is built, and the max keeps 0 from becoming -1. AlwaysSuccess is the
    // fallback, so a failing section does not make the whole fight fail.
    further->addChild((new RepeatNode(std::max(m_nSectionCount - 1, 0)))->addChild(section))
        ->addChild(new AlwaysSuccess());
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->checkTargetForRealFight(); }))
        ->addChild(new Call([](Agent* a) { a->onRealFight(); }))
        ->addChild(new Call([](Agent* a) { a->addEffectPlugin(); }))
        ->addChild(further);
    return node;
}
