/*
 * Two things run side by side here. From recover on, the module listens for the end of wake
 * cut-ins and hangs an effect on its host, held in m_effect until the wake action ends or an
 * interrupt or reset cuts it short. Separately, the moment of the real fight picks two units of
 * the host's side on screen and gives them a timed buff. The observer has to be gone before the
 * module is, which the destructor ensures.
 */
#include "src/battle/heroes/CRVSpriteFightGravenorWake.h"

#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

namespace {

// A null unit reads as not fierce, so empty list entries drop out of the ranking.
bool isFierce(const lua_CRVSpriteAI* unit) {
    return unit && (unit->isHero() || unit->getNpcType() == 5);
}

} // namespace

CRVSpriteFightGravenorWake::~CRVSpriteFightGravenorWake() {
    // A notification center that is already gone is tolerated, since there is then nothing to
    // unregister from.
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing())
        center->removeObserver(this, notification::WakeCutInEnd);
    m_effect.release();
}

void CRVSpriteFightGravenorWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    m_fBuffContinue = item ? item->getFloat("fBuffContinue", 1, 0.0f) : 0.0f;
}

void CRVSpriteFightGravenorWake::recover() {
    CRVSpriteFightAI::recover();
    CRVNotificationCenter::sharedNotificationCenter()->addObserver(
        this, callfuncO_selector(CRVSpriteFightGravenorWake::addEffectPlugin), notification::WakeCutInEnd,
        nullptr);
}

// The wake's own end keeps observing; a reset between lives stops, and the
// effect ends.
void CRVSpriteFightGravenorWake::reset() {
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    if (stopping) return;
    if (CRVNotificationCenter* center = CRVNotificationCenter::existing())
        center->removeObserver(this, notification::WakeCutInEnd);
    m_effect.trashNow();
}

void CRVSpriteFightGravenorWake::addEffectPlugin(engine::Object* sender) {
    lua_CRVSpriteAI* unit = host();
    // The observer is registered without a particular sender, so the cut-ins of other units arrive
    // here too; only the host's own counts.
    if (!unit || sender != unit) return;
    Lua_ArmSprite* plugin =
        heroAddPlugin("Gravenor_WeaponWake", nullptr, nullptr, unit, {std::nullopt, unit});
    if (plugin) m_effect.keep(plugin);
}

void CRVSpriteFightGravenorWake::chooseRecipients(CRVSpriteTargetList* list, lua_CRVSpriteAI*& first,
                                                  lua_CRVSpriteAI*& second) {
    first = second = nullptr;
    if (!list) return;
    lua_CRVSpriteAI* best = nullptr;
    lua_CRVSpriteAI* next = nullptr;
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* unit = list->get(i);
        if (!isFierce(unit)) continue;
        // Both comparisons are strict, so the earlier unit wins a tie. Furies of 30, 50, 50 and 40
        // give the second unit as best and the third as next; the 40 displaces neither.
        if (!best || unit->getFury() > best->getFury()) {
            next = best;
            best = unit;
        } else if (!next || unit->getFury() > next->getFury()) {
            next = unit;
        }
    }
    if (best && next) {
        first = best;
        second = next;
    } else if (best) {
        first = best;
        second = list->get(0);
    } else {
        // A list of one leaves the second recipient null, and onRealFight skips it.
        first = list->count() > 0 ? list->get(0) : nullptr;
        second = list->count() > 1 ? list->get(1) : nullptr;
    }
}

// The base's version is not called, so this moment hands out buffs and starts no strike of its
// own. The buff lasts the configured m_fBuffContinue.
void CRVSpriteFightGravenorWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    QueryFactor filter;
    filter.typeMask = 2;
    filter.layerMask = 3;
    filter.side = unit->getOffensive();
    CRVSpriteTargetList* list = heroQueryFullScreen(unit, &filter, VEK2_HERO_SITE);
    if (!list) return;
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    lua_CRVSpriteAI* first = nullptr;
    lua_CRVSpriteAI* second = nullptr;
    chooseRecipients(list, first, second);
    for (lua_CRVSpriteAI* recipient : {first, second})
        if (recipient)
            heroAddPlugin("Gravenor_WakePlugin", nullptr, nullptr, recipient, {m_fBuffContinue, recipient});
}

void CRVSpriteFightGravenorWake::endFightActionNotify(int action) {
    CRVSpriteFightAI::endFightActionNotify(action);
    // The ends of other actions leave the effect in place.
    if (action == kActionWake) m_effect.release();
}

void CRVSpriteFightGravenorWake::interrupt() {
    CRVSpriteFightAI::interrupt();
    m_effect.trashNow();
}

void CRVSpriteFightGravenorWake::onExit() {
    CRVSpriteFightAI::onExit();
    // While m_bIsEnter is set, leaving the stage does not let go of the effect.
    if (!lua_CRVParallaxNode::m_bIsEnter) m_effect.release();
}
