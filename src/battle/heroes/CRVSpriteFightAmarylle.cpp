/*
 * Runs Amarylle's normal attack and her wake as behaviour tree steps. The attack draws once before
 * its hits, and targetAcceptFight reads that draw to decide whether a hit is resolved twice. The
 * wake's section calls dealWake, which changes the host, the battle field and the skill buttons,
 * then leaves a timed action on the host to call dealWakeEnd. An interrupt, a reset between lives
 * or the host's exit reaches dealWakeEnd earlier; m_bStaged pairs the two, so the amounts held in
 * m_fRateAdded and m_fIntervalGiveBack are taken back once.
 */
#include "src/battle/heroes/CRVSpriteFightAmarylle.h"

#include "engine/actions/Sequence.h"
#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprite/Sprite.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/heroes/HeroTimedSteps.h"
#include "src/battle/units/CRVSkillButton.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/BehaviorTree.h"
#include "src/core/config/CRVSpriteConfigItem.h"

using namespace BehaviorTree;

namespace {

using Agent = CRVSpriteFightAI;
using Call = FunctionCall<Agent>;
using WaitEx = WaitForSignalFunctionEx<Agent>;

} // namespace

// --- the normal attack ---

void CRVSpriteFightAmarylle::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // Without an item the odds go back to 1 rather than keeping an earlier value.
    m_fDoubleAttackOdds = item ? item->getFloat("fDoubleAttackOdds", 1, 1.0f) : 1.0f;
}

BehaviorTreeNode* CRVSpriteFightAmarylle::initRealFightBTNode() {
    auto* node = new SequentialNode();
    // The draw comes before the wait and the section, so the hits of one attack share its result.
    // The fighting flag spans the wait and the section, and is cleared once the section has
    // succeeded.
    node->addChild(new Call([](Agent* a) { a->setRealFighting(true); }))
        ->addChild(
            new Call([](Agent* a) { static_cast<CRVSpriteFightAmarylle*>(a)->dealDoubleAttackOdds(); }))
        ->addChild(new WaitEx([](Agent* a, float& start, float& accumulated, float& threshold) {
            return a->isRealFightTime(start, accumulated, threshold);
        }))
        ->addChild(initSectionFight())
        ->addChild(new Call([](Agent* a) { a->setRealFighting(false); }));
    return node;
}

// The comparison is strict, so odds of 0 never double. With odds of 0.25 a draw of 8000 gives
// about 0.244 and doubles; a draw of 8192 gives just over 0.25 and does not.
void CRVSpriteFightAmarylle::dealDoubleAttackOdds() {
    m_bDoubleHit = static_cast<float>(BF_rand()) / 32767.0f < m_fDoubleAttackOdds;
}

void CRVSpriteFightAmarylle::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    if (!target) return;
    // Resolving a hit can end the target, and a doubled hit uses the pointer twice, so a reference
    // is held until both are done.
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    // The resolution writes into its record (a sharing ally takes the
    // damage and clears it): each landing gets the hit as it was made.
    if (m_bDoubleHit) {
        CRVSpriteFightParam first(param);
        CRVSpriteFightAI::targetAcceptFight(target, first);
    }
    // The caller's own record goes to the last landing, so whatever the resolution writes there is
    // what the caller sees afterwards.
    CRVSpriteFightAI::targetAcceptFight(target, param);
}

// --- the wake ---

CRVSpriteFightAmarylleWake::CRVSpriteFightAmarylleWake() {
    // Both nodes are made ahead and kept idle, the backdrop transparent and the petals stopped;
    // dealWake gives them a parent. Either may be null if its file fails to load, hence the checks
    // wherever they are used.
    m_backdrop.reset(engine::Sprite::create(kBackdropFile));
    if (engine::Sprite* backdrop = m_backdrop.get()) backdrop->setOpacity(0);
    m_petals.reset(engine::ParticleSystem::create(kPetalsFile));
    if (engine::ParticleSystem* petals = m_petals.get()) petals->stopSystem();
}

CRVSpriteFightAmarylleWake::~CRVSpriteFightAmarylleWake() {
    releaseStage();
}

BehaviorTreeNode* CRVSpriteFightAmarylleWake::initSectionFight() {
    return new Call([](Agent* a) { static_cast<CRVSpriteFightAmarylleWake*>(a)->dealWake(); });
}

float CRVSpriteFightAmarylleWake::shortenedInterval(float interval, float& giveBack) {
    if (interval < 0.5f) {
        giveBack = 0;
        return interval;
    }
    if (interval <= 1.5f) {
        giveBack = interval - 0.5f;
        return 0.5f;
    }
    giveBack = 1.0f;
    return interval - 1.0f;
}

void CRVSpriteFightAmarylleWake::dealWake() {
    lua_CRVSpriteAI* unit = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // A second call during a staged wake must not add the rate or shorten the interval again,
    // since the stored amounts cover one change.
    if (!unit || m_bStaged) return;
    m_bStaged = true;
    engine::Sprite* backdrop = m_backdrop.get();
    engine::ParticleSystem* petals = m_petals.get();
    if (map && backdrop && !backdrop->getParent()) map->addChild(backdrop, kStageZOrder);
    if (map && petals && !petals->getParent()) map->addChild(petals, kStageZOrder);
    const CRVDataSprite* base = unit->getInitialRecord();
    // Half of the initial factor is added to the current one and remembered. With an initial
    // factor of 1.0 and a current one of 1.2 the wake runs at 1.7, and the end subtracts 0.5
    // whatever else changed the factor meanwhile.
    m_fRateAdded = 0.5f * (base ? base->getActionRateFactor() : 1.0f);
    unit->setActionRateFactor(unit->getActionRateFactor() + m_fRateAdded);
    unit->setAttackInterval(shortenedInterval(unit->getAttackInterval(), m_fIntervalGiveBack));
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // The host is spared because it carries the timed action that ends the wake; the stage nodes
    // are spared so that they keep running.
    CRVPauseNode::NodeSet spared{unit};
    if (backdrop) spared.insert(backdrop);
    if (petals) spared.insert(petals);
    if (field) field->onPauseGame(true, &spared);
    CRVSkillButton::m_bAllDisable = true;
    const float henshin = getHenshinTime(unit);
    if (const QueryFactor* eye = unit->GetEyeInfo()) {
        // The filter is a copy, so the changed type mask does not reach the unit's own eye.
        QueryFactor filter = *eye;
        filter.typeMask = 3;
        if (CRVSpriteTargetList* list = heroQueryFullScreen(unit, &filter, VEK2_HERO_SITE)) {
            engine::RefPtr<CRVSpriteTargetList> keep(list);
            for (unsigned i = 0; i < list->count(); ++i) {
                lua_CRVSpriteAI* other = list->get(i);
                if (other && other != unit)
                    heroAddPlugin("Amarylle_WakeEffect2", unit, nullptr, other, {henshin});
            }
        }
    }
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    if (backdrop) {
        // With the anchor at the corner, scaling grows the picture from the window's origin. The
        // position goes through heroWindowToMap because the parent is the map. A 480 by 320
        // picture in a 960 by 640 window gets a scale of 2 both ways; an empty size is skipped to
        // avoid dividing by zero.
        backdrop->setAnchorPoint(engine::Point(0, 0));
        backdrop->setPosition(heroWindowToMap(engine::Point(0, 0)));
        backdrop->stopAllActions();
        backdrop->setOpacity(255);
        const engine::Size size = backdrop->getContentSize();
        if (size.width > 0 && size.height > 0) {
            backdrop->setScaleX(window.width / size.width);
            backdrop->setScaleY(window.height / size.height);
        }
    }
    if (petals) {
        petals->setPosition(heroWindowToMap(engine::Point(0, window.height)));
        petals->resetSystem();
    }
    unit->setGethitAwakening(0);
    unit->setAttackAwakening(0);
    if (field) field->setDispatchEnabled(false);
    // The action belongs to the host and may fire after this module is gone; the weak reference
    // then turns the call into nothing.
    engine::WeakRef<CRVSpriteFightAmarylleWake> self(this);
    unit->stopActionByTag(kWakeEndTag);
    unit->runAction(heroTagged(heroAfter(henshin,
                                         [self] {
                                             if (auto* wake = self.get()) wake->dealWakeEnd();
                                         }),
                               kWakeEndTag));
}

void CRVSpriteFightAmarylleWake::dealWakeEnd() {
    if (!m_bStaged) return;
    // Cleared first, so a later call from another ending path returns at the check above.
    m_bStaged = false;
    lua_CRVSpriteAI* unit = host();
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    if (field) field->onPauseGame(false, nullptr);
    if (engine::Sprite* backdrop = m_backdrop.get()) backdrop->setOpacity(0);
    if (engine::ParticleSystem* petals = m_petals.get()) petals->stopSystem();
    if (field) field->setDispatchEnabled(true);
    if (unit) {
        // An early end must also cancel the timer, or it could cut short a wake staged later.
        unit->stopActionByTag(kWakeEndTag);
        if (const CRVDataSprite* base = unit->getInitialRecord()) {
            // These two come from the initial record, not from values saved at the start, while
            // the rate and interval below are undone by difference and so keep other changes made
            // meanwhile.
            unit->setGethitAwakening(base->getGethitAwakening());
            unit->setAttackAwakening(base->getAttackAwakening());
        }
        unit->setActionRateFactor(unit->getActionRateFactor() - m_fRateAdded);
        unit->setAttackInterval(unit->getAttackInterval() + m_fIntervalGiveBack);
    }
    m_fRateAdded = 0;
    m_fIntervalGiveBack = 0;
    CRVSkillButton::m_bAllDisable = false;
}

void CRVSpriteFightAmarylleWake::interrupt() {
    CRVSpriteFightAI::interrupt();
    dealWakeEnd();
}

// The wake's own end lets the staged wake run its time; a reset between
// lives ends it at once.
void CRVSpriteFightAmarylleWake::reset() {
    // Read before the base reset runs, so that the choice below rests on the state at the time of
    // the call.
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    if (!stopping) dealWakeEnd();
}

// A host that leaves the stage ends the staged wake (the battle must not
// stay stopped); the backdrop and the petals go once the battle itself has
// left.
void CRVSpriteFightAmarylleWake::onExit() {
    CRVSpriteFightAI::onExit();
    dealWakeEnd();
    if (!lua_CRVParallaxNode::m_bIsEnter) releaseStage();
}

// Both onExit and the destructor come here; the pointers are null after the first run, so the
// second does nothing. After it dealWake still works, but without backdrop and petals.
void CRVSpriteFightAmarylleWake::releaseStage() {
    if (engine::Sprite* backdrop = m_backdrop.get()) backdrop->removeFromParentAndCleanup(true);
    if (engine::ParticleSystem* petals = m_petals.get()) petals->removeFromParentAndCleanup(true);
    m_backdrop.reset(nullptr);
    m_petals.reset(nullptr);
}
