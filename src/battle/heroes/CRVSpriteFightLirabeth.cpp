/*
 * Supports allies through an attack, its weapons and a wake. The normal attack adds wake fury to
 * allied heroes, and the weapon wraps its hit in a HeroFuryFreeHit. The wake buffs its allies,
 * cures the weakest one in full and the others by a share, then transforms the hero for the length
 * of the buff. A tagged timer on the hero ends that state, so it can outlast the wake; the same
 * tag tells onExit and interrupt whether the state is still running.
 */
#include "src/battle/heroes/CRVSpriteFightLirabeth.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/skills/CRVPlugin.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

// --- the normal attack ---

void CRVSpriteFightLirabeth::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightMultiBarrel::setConfig(item);
    m_nAttackAwakening = item ? item->getInt("nAttackAwakening", 1, 0) : 0;
}

void CRVSpriteFightLirabeth::onRealFight() {
    CRVSpriteFightMultiBarrel::onRealFight();
    lua_CRVSpriteAI* unit = host();
    const QueryFactor filter = heroAllyFilter(unit);
    CRVSpriteTargetList* allies = heroQueryFullScreen(unit, &filter, VEK2_HERO_SITE);
    if (!allies) return;
    // Keeps the list alive while the fury updates run.
    engine::RefPtr<CRVSpriteTargetList> keep(allies);
    for (unsigned i = 0; i < allies->count(); ++i) {
        lua_CRVSpriteAI* ally = allies->get(i);
        // Allies that are not heroes get nothing.
        if (ally && ally->isHero()) ally->updateWakeFury(static_cast<float>(m_nAttackAwakening), false);
    }
}

// --- the weapons ---

void CRVSpriteFightLirabethWeapon::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    if (!target) return;
    // A named local lives until the function returns, so the base hit runs within its lifetime.
    // The null check comes first because it is built from the target.
    HeroFuryFreeHit noFury(target);
    CRVSpriteFightAI::targetAcceptFight(target, param);
}

// --- the wake ---

void CRVSpriteFightLirabethWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_nCureOtherPercent = item->getInt("nCureOtherPercent", 1, 0);
    m_nApDEFPercent = item->getInt("nApDEFPercent", 1, 0);
    m_fBuffContinue = item->getFloat("fBuffContinue", 1, 0.0f);
}

void CRVSpriteFightLirabethWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    const QueryFactor filter = heroAllyFilter(unit);
    CRVSpriteTargetList* allies = heroQueryFullScreen(unit, &filter, VEK2_HERO_SITE);
    if (!allies) return;
    engine::RefPtr<CRVSpriteTargetList> keep(allies);
    // Chosen before any cure, so healing done in the loop can't change who counts as weakest.
    lua_CRVSpriteAI* weakest = heroWeakestAlly(allies);
    for (unsigned i = 0; i < allies->count(); ++i) {
        lua_CRVSpriteAI* ally = allies->get(i);
        if (!ally) continue;
        // Holds the ally through the buff and the cure that follow.
        engine::RefPtr<lua_CRVSpriteAI> keepAlly(ally);
        Lua_ArmSprite* buff =
            heroAddPlugin("Lirabeth_EffectBuff", nullptr, nullptr, ally, {m_fBuffContinue, ally});
        // A whole percent becomes a fraction: 30 gives 0.3.
        if (auto* plugin = dynamic_cast<CRVPlugin*>(buff)) plugin->setAmount(m_nApDEFPercent * 0.01);
        if (ally == weakest)
            cureWeakest(ally);
        else
            cureOther(ally);
    }
    // The fury state lasts as long as the buff.
    unit->stopActionByTag(kHenshinTag);
    // The earlier timer is already stopped, so a wake repeated during the state gets its full time
    // again instead of being cut short by the old timer.
    unit->setTransformed(true);
    // The timer belongs to the hero and may outlive this module; in that case its callback does
    // nothing.
    engine::WeakRef<CRVSpriteFightLirabethWake> self(this);
    engine::Action* keepHenshin = engine::Sequence::create(
        {engine::DelayTime::create(m_fBuffContinue), engine::CallFunc::create([self] {
             if (auto* wake = self.get()) wake->endHenshin();
         })});
    keepHenshin->setTag(kHenshinTag);
    unit->runAction(keepHenshin);
}

// Applies the cure through targetAcceptFight, then adds the "lsCurePlugins" of the configuration
// to the ally.
void CRVSpriteFightLirabethWake::cureWeakest(lua_CRVSpriteAI* ally) {
    CRVSpriteFightParam cure;
    heroFillCure(*this, ally, cure);
    targetAcceptFight(ally, cure);
    if (lua_CRVSpriteAI* unit = host())
        unit->addPlugins(getConfigItem(), unit, nullptr, ally, "lsCurePlugins");
}

// Starts from an ordinary attack record and turns a share of it negative to make the cure.
void CRVSpriteFightLirabethWake::cureOther(lua_CRVSpriteAI* ally) {
    CRVSpriteFightParam cure;
    fillFightParam(ally, cure);
    // The share in whole percent, truncated (10 % of 1000 is 100, not the
    // 99 of a float 0.1).
    cure.m_nMinAttack = -(cure.m_nMinAttack * m_nCureOtherPercent) / 100;
    cure.m_nMaxAttack = -(cure.m_nMaxAttack * m_nCureOtherPercent) / 100;
    // The midpoint of the two shares: an attack of 1000 to 1200 at 10 percent gives -100, -120 and
    // a fixed addition of -110.
    cure.m_nFixedAddition = (cure.m_nMinAttack + cure.m_nMaxAttack) / 2;
    cure.m_bTreatment = 0;
    cure.m_bAttackDamage = 0;
    targetAcceptFight(ally, cure);
    heroAddPlugin("Potion_TreatBuff", nullptr, nullptr, ally, {2.0f, ally});
}

// Stops the timer as well as the state, so an early end leaves no callback to cut a later
// transformation short.
void CRVSpriteFightLirabethWake::endHenshin() {
    if (lua_CRVSpriteAI* unit = host()) {
        unit->stopActionByTag(kHenshinTag);
        unit->setTransformed(false);
    }
}

// The wake's own end keeps the fury state to its time; an interrupt or a
// reset between lives ends it.
void CRVSpriteFightLirabethWake::reset() {
    // Read before the base reset, which may change the flag.
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    if (!stopping) endHenshin();
}

// A host that leaves the stage while it keeps the fury state (after the
// wake too) leaves it behind.
void CRVSpriteFightLirabethWake::onExit() {
    CRVSpriteFightAI::onExit();
    // The timer's presence shows that this wake's state is still on; without it the hero's
    // transformed flag is left alone.
    if (lua_CRVSpriteAI* unit = host(); unit && unit->getActionByTag(kHenshinTag)) endHenshin();
}

// Unlike reset, this ends the state even during the wake's own run, but only while the timer
// exists.
void CRVSpriteFightLirabethWake::interrupt() {
    CRVSpriteFightAI::interrupt();
    if (lua_CRVSpriteAI* unit = host(); unit && unit->getActionByTag(kHenshinTag)) endHenshin();
}
