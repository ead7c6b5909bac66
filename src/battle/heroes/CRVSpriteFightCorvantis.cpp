/*
 * Runs a heavy attack that may heal its host first, and a wake that hits the whole screen in timed
 * strikes. onRealFight() puts three tagged sequences on the host: the strikes, the effect during
 * which the host is hidden, and the caption that pauses the hero. The end of that pause is an
 * action on the UI layer, so it does not depend on the paused hero's own actions. Restart,
 * interrupt, exit and most resets go through stopWakeSteps(), which relies on m_bHostHidden and
 * m_bCaption to undo just what was really done.
 */
#include "src/battle/heroes/CRVSpriteFightCorvantis.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Hide.h"
#include "engine/actions/Sequence.h"
#include "engine/actions/Show.h"
#include "engine/director/Director.h"
#include "src/battle/army/ArmyUnitRef.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/heroes/HeroTimedSteps.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteHero.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

constexpr float kStrikeDelay = 0.4059829f;
constexpr float kLastStrikeDelay = 0.12820514f;
constexpr float kAnimationDelay = 0.1923077f;
// Counted from kAnimationDelay: the host is hidden from about 0.19 s to 0.19 + 1.73 = 1.92 s, so
// he is visible again before the caption begins at about 2.44 s.
constexpr float kHiddenTime = 1.7307693f;
constexpr float kCaptionDelay = 2.4358976f;
constexpr float kCaptionTime = 1.2f;
constexpr float kAnimationScale = 0.78f;

} // namespace

// --- the normal attack ---

void CRVSpriteFightCorvantis::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    if (!item) return;
    m_fAddHP = item->getFloat("fAddHP", 1, 0.0f);
    m_fAddHPOdds = item->getFloat("fAddHPOdds", 1, 0.0f);
}

BehaviorTreeNode* CRVSpriteFightCorvantis::initRealFightBTNode() {
    auto* node = new SequentialNode();
    // The children run in this order: the real-fight flag goes up, the heal is tried once, the
    // tree waits until isRealFightTime() agrees, the section strikes, and the flag comes down. The
    // cast to this class holds because the tree is run by the kind of object that built it.
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(new Call([](Agent* a) { static_cast<CRVSpriteFightCorvantis*>(a)->regainHP(); }))
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return a->isRealFightTime(start, accumulated, threshold);
        }))
        ->addChild(initSectionFight())
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

void CRVSpriteFightCorvantis::regainHP() {
    lua_CRVSpriteAI* unit = host();
    CRVSpriteFightParam heal;
    // The heal takes the same path as a hit, through acceptFight(), and is applied just when
    // heroRollSelfHeal() returns true after filling the parameter.
    if (heroRollSelfHeal(unit, m_fAddHPOdds, m_fAddHP, heal)) unit->acceptFight(&heal);
}

void CRVSpriteFightCorvantis::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    if (!target) return;
    // The report to the attacker gives the target its fury from being hit:
    // it comes while that is still 0.
    HeroFuryFreeHit noFury(target);
    target->acceptFight(&param);
    // Reads the damage after acceptFight() has had the parameter by pointer, so the order of these
    // two calls matters.
    attackNotify(target, static_cast<float>(param.m_nDamage));
}

// --- the wake ---

CRVSpriteFightCorvantisWake::~CRVSpriteFightCorvantisWake() {
    // The pending end sits on the UI layer, which can outlive this object. Just the action is
    // stopped; the host is not touched from the destructor.
    if (engine::Action* pending = m_captionEnd.get())
        if (engine::Node* layer = lua_RVBattleField::getGameUILayer()) layer->stopAction(pending);
}

void CRVSpriteFightCorvantisWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Clears what an earlier wake left on the host, so two sets of strikes cannot overlap.
    stopWakeSteps();
    m_bLastHit = false;
    engine::WeakRef<CRVSpriteFightCorvantisWake> self(this);
    auto call = [self](void (CRVSpriteFightCorvantisWake::*step)()) {
        return engine::CallFunc::create([self, step] {
            if (auto* wake = self.get()) (wake->*step)();
        });
    };
    std::vector<engine::FiniteTimeAction*> strikes;
    // Each plain strike comes about 0.41 s after the one before, so the third falls at about 1.22
    // s. The last strike follows the final plain one after just 0.13 s.
    for (int i = 0; i < kStrikeCount - 1; ++i) {
        strikes.push_back(engine::DelayTime::create(kStrikeDelay));
        strikes.push_back(call(&CRVSpriteFightCorvantisWake::fightAttack));
    }
    strikes.push_back(engine::DelayTime::create(kLastStrikeDelay));
    strikes.push_back(call(&CRVSpriteFightCorvantisWake::fightLastAttack));
    unit->runAction(heroTagged(engine::Sequence::create(strikes), kStrikesTag));
    unit->runAction(heroTagged(heroAfter(kAnimationDelay,
                                         [self] {
                                             if (auto* wake = self.get()) wake->createAnimation();
                                         }),
                               kAnimationTag));
    unit->runAction(heroTagged(heroAfter(kCaptionDelay,
                                         [self] {
                                             if (auto* wake = self.get()) wake->pauseAndShowWakeTxt();
                                         }),
                               kCaptionTag));
}

void CRVSpriteFightCorvantisWake::strikeScreen(int criticalStrike) {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Each strike carries an equal part of the attack factor, so the full count adds up to one
    // whole attack. The critical value is changed for the duration of the screen attack and then
    // put back, which keeps one strike's bonus from piling onto the next.
    m_fDamageBonus = unit->getAttackFactor() / kStrikeCount;
    const int before = unit->getCriticalStrike();
    unit->setCriticalStrike(criticalStrike);
    fightAttackAllScreen();
    unit->setCriticalStrike(before);
}

void CRVSpriteFightCorvantisWake::fightAttack() {
    if (lua_CRVSpriteAI* unit = host()) strikeScreen(unit->getCriticalStrike() + kCriticalBonus);
}

void CRVSpriteFightCorvantisWake::fightLastAttack() {
    // Must be set before the strike, because targetAcceptFight() reads it while the targets are
    // being hit. The 100 replaces the host's critical value instead of adding to it.
    m_bLastHit = true;
    strikeScreen(100);
}

// The last strike counts as the attack's last section, with the knock-back
// and status of the heavy attack; the others are plain hits.
void CRVSpriteFightCorvantisWake::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    if (m_bLastHit) {
        m_nSectionsLeft = 1;
        CRVSpriteFightHeavy::targetAcceptFight(target, param);
        return;
    }
    CRVSpriteFight::targetAcceptFight(target, param);
}

void CRVSpriteFightCorvantisWake::createAnimation() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // Without the effect the rest still runs: the host is hidden and shown on the same schedule.
    if (Lua_ArmSprite* plugin = heroAddPlugin("Corvantis_Wake", unit, unit, unit)) {
        const engine::Size window = engine::Director::sharedDirector()->getWinSize();
        heroPlaceInMap(plugin, engine::Point(heroWindowToMap(engine::Point(window.width / 2, 0)).x, 0));
        plugin->setScaleX(kAnimationScale);
        plugin->setScaleY(kAnimationScale);
    }
    engine::WeakRef<CRVSpriteFightCorvantisWake> self(this);
    // Shares its tag with the delayed step that called this method, so stopping that tag covers
    // the wait as well as the hiding.
    unit->runAction(
        heroTagged(engine::Sequence::create({engine::Hide::create(), engine::CallFunc::create([self] {
                                                 if (auto* wake = self.get()) wake->hideHost();
                                             }),
                                             engine::DelayTime::create(kHiddenTime), engine::Show::create(),
                                             engine::CallFunc::create([self] {
                                                 if (auto* wake = self.get()) wake->showHost();
                                             })}),
                   kAnimationTag));
}

void CRVSpriteFightCorvantisWake::hideHost() {
    if (lua_CRVSpriteAI* unit = host()) {
        unit->setDetectable(false);
        // Remembers that this wake switched detection off, so showHost() does not switch it on for
        // a host that was undetectable for another reason.
        m_bHostHidden = true;
    }
}

void CRVSpriteFightCorvantisWake::showHost() {
    lua_CRVSpriteAI* unit = host();
    if (unit && m_bHostHidden) {
        // Show has done this already in a full run; it matters when the sequence is stopped while
        // the host is hidden.
        unit->setVisible(true);
        unit->setDetectable(true);
    }
    m_bHostHidden = false;
}

void CRVSpriteFightCorvantisWake::pauseAndShowWakeTxt() {
    auto* hero = dynamic_cast<CRVSpriteHero*>(host());
    engine::Node* layer = lua_RVBattleField::getGameUILayer();
    // A caption already up is not started again, so one pause is matched by one end.
    if (!hero || m_bCaption) return;
    hero->wakeMotion();
    hero->setPause(true);
    m_bCaption = true;
    heroAddPlugin("CorvantisWake_Txt", hero, hero, hero);
    engine::WeakRef<CRVSpriteFightCorvantisWake> self(this);
    engine::Action* end = heroTagged(heroAfter(kCaptionTime,
                                               [self] {
                                                   if (auto* wake = self.get()) wake->endCaption();
                                               }),
                                     kCaptionEndTag);
    // With no layer nothing would run the end action, so the pause is lifted at once instead of
    // lasting.
    if (!layer) {
        endCaption();
        return;
    }
    // Kept by pointer so that an early end can stop exactly this action on the layer.
    m_captionEnd.reset(end);
    layer->runAction(end);
}

void CRVSpriteFightCorvantisWake::endCaption() {
    if (engine::Action* pending = m_captionEnd.get())
        if (engine::Node* layer = lua_RVBattleField::getGameUILayer()) layer->stopAction(pending);
    m_captionEnd.reset(nullptr);
    if (!m_bCaption) return;
    // Cleared before the hero is released, and tested above, so a second call does not end the
    // motion or the pause twice.
    m_bCaption = false;
    if (auto* hero = dynamic_cast<CRVSpriteHero*>(host())) {
        hero->wakeMotionEnd();
        hero->setPause(false);
    }
}

// What the wake started ends at once: its strikes stop, the host shows and
// the caption's pause ends.
void CRVSpriteFightCorvantisWake::stopWakeSteps() {
    if (lua_CRVSpriteAI* unit = host()) {
        unit->stopActionByTag(kStrikesTag);
        unit->stopActionByTag(kAnimationTag);
        unit->stopActionByTag(kCaptionTag);
    }
    // Both calls check their own flag, so this method can run when no wake is under way.
    showHost();
    endCaption();
}

void CRVSpriteFightCorvantisWake::interrupt() {
    CRVSpriteFightHeavy::interrupt();
    stopWakeSteps();
}

// A host that leaves the stage (it died, or went back to the pool after the
// wake) ends its caption: the battle must not stay stopped, and the caption's
// end must not reach the host's next life.
void CRVSpriteFightCorvantisWake::onExit() {
    CRVSpriteFightHeavy::onExit();
    stopWakeSteps();
}

void CRVSpriteFightCorvantisWake::reset() {
    // Saved before the base reset can change it. A reset made while stopping leaves the strikes,
    // the hiding and the caption to run to their own end.
    const bool stopping = m_bStopping;
    CRVSpriteFightHeavy::reset();
    if (!stopping) stopWakeSteps();
}
