/*
 * The normal attack adds wake fury to its host once per pass, before the wait for the hit. The
 * wake starts two timed steps on its host as its action begins, one for the large effect and one
 * for a shake of the map, while its strikes pass through fightAttackList, where one section also
 * lifts and drains. The effect is held in m_effect until the wake action ends. An interrupt, or a
 * reset outside a stop, cancels the pending steps and trashes the effect.
 */
#include "src/battle/heroes/CRVSpriteFightHalderic.h"

#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/heroes/HeroTimedSteps.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

constexpr int kActionWake = 8;

} // namespace

// --- the normal attack ---

void CRVSpriteFightHalderic::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    m_fAddWakeFury = item ? item->getFloat("fAddWakeFury", 1, 0.0f) : 0.0f;
}

// The fury is granted before the wait, so it does not depend on a hit landing. The cast holds
// because this class builds the tree for its own module.
BehaviorTreeNode* CRVSpriteFightHalderic::initRealFightBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new Call([](Agent* a) { static_cast<CRVSpriteFightHalderic*>(a)->regainWakeFury(); }))
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return a->isRealFightTime(start, accumulated, threshold);
        }))
        ->addChild(initSectionFight())
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

void CRVSpriteFightHalderic::regainWakeFury() {
    if (lua_CRVSpriteAI* unit = host()) unit->updateWakeFury(m_fAddWakeFury, false);
}

// --- the wake ---

CRVSpriteWakeHalderic::~CRVSpriteWakeHalderic() {
    m_effect.release();
}

void CRVSpriteWakeHalderic::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // Read as a positive amount and negated when applied: 20 takes 20 wake fury from a target, and
    // a null item gives 0, which drains nothing.
    m_nMinusWakeFury = item ? item->getInt("nMinusWakeFury", 1, 0) : 0;
}

// The timed steps are started just before the action changes, so their delays count from the
// beginning of the wake action.
BehaviorTreeNode* CRVSpriteWakeHalderic::initPlayFightActionBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setPlayingFightingAction(true); }))
        ->addChild(new Call([](Agent* a) { static_cast<CRVSpriteWakeHalderic*>(a)->showWakeEffect(); }))
        ->addChild(new Call([](Agent* a) { a->changeFightAction(); }));
    return node;
}

void CRVSpriteWakeHalderic::showWakeEffect() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Clears steps left from an earlier start, so that one of each is pending at most.
    stopWakeSteps();
    // The host may run the step after this module has gone, hence the weak reference.
    engine::WeakRef<CRVSpriteWakeHalderic> self(this);
    unit->runAction(heroTagged(heroAfter(kAnimationDelay,
                                         [self] {
                                             if (auto* wake = self.get()) wake->showAnimation();
                                         }),
                               kAnimationTag));
    // The shake needs nothing from the module; it looks the map up when it fires and does nothing
    // if there is none.
    unit->runAction(heroTagged(heroAfter(kShakeDelay,
                                         [] {
                                             if (CRVTMXTiledMap* map = CRVTMXTiledMap::share())
                                                 map->runShakyByLevel(kShakeLevel, kShakeTime);
                                         }),
                               kShakeTag));
}

void CRVSpriteWakeHalderic::showAnimation() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    Lua_ArmSprite* plugin = heroAddPlugin("Halderic_WakeEffect", unit, unit, unit);
    if (!plugin) return;
    m_effect.keep(plugin);
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    // Only the x of the converted point is used: in a window 960 wide, the map position under
    // window x 480. The y is fixed at 0 in the map.
    heroPlaceInMap(plugin,
                   engine::Point(heroWindowToMap(engine::Point(window.width / 2, window.height)).x, 0));
    plugin->setScaleX(getScaleX());
    plugin->setScaleY(getScaleY());
}

// The first of three sections lifts and drains every unit it hits.
void CRVSpriteWakeHalderic::fightAttackList(CRVSpriteTargetList* list) {
    if (!list) return;
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    CRVSpriteFightAI::fightAttackList(list);
    // The damage is dealt in every section; with the counter at 2 or 1 the strike ends here.
    if (m_nSectionsLeft != 3) return;
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* unit = list->get(i);
        if (!unit) continue;
        // The unit is used again after its status changes, so it is held across both calls.
        engine::RefPtr<lua_CRVSpriteAI> keepUnit(unit);
        unit->setStatus(kStatusJacked, nullptr);
        unit->updateWakeFury(-static_cast<float>(m_nMinusWakeFury), false);
    }
}

void CRVSpriteWakeHalderic::endFightActionNotify(int action) {
    CRVSpriteFightAI::endFightActionNotify(action);
    if (action == kActionWake) m_effect.release();
}

// Cancels only steps that have not fired yet: a shake already running belongs to the map and goes
// on. The effect is left to the callers.
void CRVSpriteWakeHalderic::stopWakeSteps() {
    if (lua_CRVSpriteAI* unit = host()) {
        unit->stopActionByTag(kShakeTag);
        unit->stopActionByTag(kAnimationTag);
    }
}

void CRVSpriteWakeHalderic::interrupt() {
    CRVSpriteFightAI::interrupt();
    stopWakeSteps();
    m_effect.trashNow();
}

void CRVSpriteWakeHalderic::reset() {
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    // During a stop the pending steps and the effect are left alone; the end of the wake action
    // then lets the effect go.
    if (stopping) return;
    stopWakeSteps();
    m_effect.trashNow();
}

void CRVSpriteWakeHalderic::onExit() {
    CRVSpriteFightAI::onExit();
    // While m_bIsEnter is set, the effect stays held through the exit.
    if (!lua_CRVParallaxNode::m_bIsEnter) m_effect.release();
}
