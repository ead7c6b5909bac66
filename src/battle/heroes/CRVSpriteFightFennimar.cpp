/*
 * The normal attack puts a heal roll between the start of the real fight and the wait for its
 * moment. The wake instead lays two tagged sequences on its host, one for the strikes and one that
 * hides the host, starts the animation and shows the host again. The strikes set a damage bonus
 * and a flag before they hit, and targetAcceptFight reads that flag to tell the quick hits from
 * the last. An interrupt, an exit, or a reset outside a stop cancels both sequences and restores
 * the host's detectability.
 */
#include "src/battle/heroes/CRVSpriteFightFennimar.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/heroes/HeroTimedSteps.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

// The four strikes and the fifth: the wait before each.
constexpr float kStrikeDelays[] = {1.0f, 0.12820514f, 0.1923077f, 0.12820514f};
// Counted from the fourth strike, which falls at about 1.449 s, so the last one comes at about
// 2.987 s. The animation, at about 2.154 s, starts between the two.
constexpr float kFinalDelay = 1.5384616f;
constexpr float kAnimationDelay = 2.1538463f;
constexpr float kAnimationKeep = 2.9871795f;
constexpr float kAnimationRate = 1.3f;

} // namespace

// --- the normal attack ---

void CRVSpriteFightFennimar::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_fAddHP = item->getFloat("fAddHP", 1, 0.0f);
    m_fAddHPOdds = item->getFloat("fAddHPOdds", 1, 0.0f);
}

// The children run in order. The heal is rolled once per pass and before the wait, so it does not
// depend on any hit landing. The casts hold because the tree is built by this class for its own
// module.
BehaviorTreeNode* CRVSpriteFightFennimar::initRealFightBTNode() {
    auto* node = new SequentialNode();
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new Call([](Agent* a) { static_cast<CRVSpriteFightFennimar*>(a)->regainHP(); }))
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return a->isRealFightTime(start, accumulated, threshold);
        }))
        ->addChild(initSectionFight())
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

// The heal travels as an ordinary fight parameter with the host as its own target. Nothing is
// applied when the roll returns false.
void CRVSpriteFightFennimar::regainHP() {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteFightParam heal;
    if (heroRollSelfHeal(unit, m_fAddHPOdds, m_fAddHP, heal)) targetAcceptFight(unit, heal);
}

// --- the wake ---

void CRVSpriteWakeFennimar::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    m_fSilenceTime = item ? item->getFloat("fSilenceTime", 1, 0.0f) : 0.0f;
}

void CRVSpriteWakeFennimar::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Sequences from an earlier start are stopped first, otherwise a second call would double the
    // strikes.
    stopWakeSteps();
    // The host runs the actions, so the callbacks hold the module weakly and a step whose module
    // has gone does nothing.
    engine::WeakRef<CRVSpriteWakeFennimar> self(this);
    auto call = [self](void (CRVSpriteWakeFennimar::*step)()) {
        return engine::CallFunc::create([self, step] {
            if (auto* wake = self.get()) (wake->*step)();
        });
    };
    std::vector<engine::FiniteTimeAction*> strikes;
    for (float delay : kStrikeDelays) {
        strikes.push_back(engine::DelayTime::create(delay));
        strikes.push_back(call(&CRVSpriteWakeFennimar::fightAttack));
    }
    strikes.push_back(engine::DelayTime::create(kFinalDelay));
    strikes.push_back(call(&CRVSpriteWakeFennimar::fightAttack2));
    unit->runAction(heroTagged(engine::Sequence::create(strikes), kStrikesTag));
    unit->runAction(
        heroTagged(engine::Sequence::create(
                       {engine::DelayTime::create(kAnimationDelay), call(&CRVSpriteWakeFennimar::hideHost),
                        call(&CRVSpriteWakeFennimar::createWakeAnimation),
                        call(&CRVSpriteWakeFennimar::showHost), engine::DelayTime::create(kAnimationKeep)}),
                   kAnimationTag));
}

// A tenth of the attack: the damage factor over "InjuryRates" (taken as 1
// when it is not above 0), which the normal scaling of the hits multiplies
// back.
void CRVSpriteWakeFennimar::fightAttack() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    m_bFinalHit = false;
    const float rates = unit->getInjuryRates() > 0 ? unit->getInjuryRates() : 1.0f;
    // With an attack factor of 2 and rates of 4 this gives 0.05; multiplied by 4 again it makes
    // 0.2, a tenth of 2.
    m_fDamageBonus = unit->getAttackFactor() / rates * 0.4f * 0.25f;
    fightAttackAllScreen();
}

void CRVSpriteWakeFennimar::fightAttack2() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Set before the strike, because targetAcceptFight reads it while the hits are dealt.
    m_bFinalHit = true;
    m_fDamageBonus = unit->getAttackFactor();
    CRVSpriteTargetList* list = heroQueryFullScreen(unit, nullptr, VEK2_HERO_SITE);
    if (!list) return;
    // The same list serves the strike and then the silence, so the units silenced are those that
    // were struck; it is held across both.
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    fightAttackList(list);
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* target = list->get(i);
        if (!target) continue;
        CRVStatusParam silence;
        silence.kind = kStatusSilence;
        silence.host = unit;
        silence.time = m_fSilenceTime;
        target->setStatus(kStatusSilence, &silence);
    }
}

void CRVSpriteWakeFennimar::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // Marks the quick hits before the base handles them; the last hit goes on with the parameter
    // as it came.
    if (!m_bFinalHit) param.m_bPlainRate = 1;
    CRVSpriteFightAI::targetAcceptFight(target, param);
}

void CRVSpriteWakeFennimar::hideHost() {
    if (lua_CRVSpriteAI* unit = host()) {
        unit->setDetectable(false);
        m_bHostHidden = true;
    }
}

void CRVSpriteWakeFennimar::showHost() {
    lua_CRVSpriteAI* unit = host();
    // Undoes only a hide made by this module: a host made undetectable elsewhere stays so. The
    // flag is cleared even without a host.
    if (unit && m_bHostHidden) unit->setDetectable(true);
    m_bHostHidden = false;
}

void CRVSpriteWakeFennimar::createWakeAnimation() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    Lua_ArmSprite* plugin = heroAddPlugin("Fennimar_WakeAnimation", unit, unit, unit);
    if (!plugin) return;
    engine::RefPtr<Lua_ArmSprite> keep(plugin);
    plugin->setScaleX(unit->getScaleX());
    plugin->setScaleY(unit->getScaleY());
    plugin->setAnimationRate(kAnimationRate);
    CRVSpriteTargetList* list = heroQueryFullScreen(unit, nullptr, VEK2_HERO_SITE);
    // With no list, or nobody in it, the animation stays where it was first attached.
    if (!list) return;
    engine::RefPtr<CRVSpriteTargetList> keepList(list);
    CRVSpriteTargetList::SortParam sort;
    sort.reference = getPosInMap(unit);
    sort.priorityLocationMask = -1;
    sort.armyMask = -1;
    sort.npcMask = -1;
    list->sortFromNearToFar(sort);
    // After the sort the head of the list is the nearest unit, and the animation moves to its
    // place in map coordinates.
    if (lua_CRVSpriteAI* nearest = list->get()) heroPlaceInMap(plugin, getPosInMap(nearest));
}

void CRVSpriteWakeFennimar::stopWakeSteps() {
    if (lua_CRVSpriteAI* unit = host()) {
        unit->stopActionByTag(kStrikesTag);
        unit->stopActionByTag(kAnimationTag);
    }
    // Has to follow the stops: a sequence cut between hiding and showing would otherwise leave the
    // host undetectable.
    showHost();
}

// A host that leaves the stage is shown again for its next life.
void CRVSpriteWakeFennimar::onExit() {
    CRVSpriteFightAI::onExit();
    stopWakeSteps();
}

void CRVSpriteWakeFennimar::interrupt() {
    CRVSpriteFightAI::interrupt();
    stopWakeSteps();
}

void CRVSpriteWakeFennimar::reset() {
    // Copied first, so the choice rests on the value before the base reset. A reset during a stop
    // lets the sequences run on, and strikes still pending can land.
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    if (!stopping) stopWakeSteps();
}
