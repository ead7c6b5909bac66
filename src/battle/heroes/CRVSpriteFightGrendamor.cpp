/*
 * The attack changes where a weapon starts: the base creates it, then it is moved onto a target
 * drawn at random. The weapon's own module raises the attack range against paralysed targets
 * before the base deals the hit. The wake puts the base's real fight behind a tagged delay on the
 * host, and an interrupt or a reset outside a stop cancels that delay.
 */
#include "src/battle/heroes/CRVSpriteFightGrendamor.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

// --- the attack ---

lua_CRVSpriteAI* CRVSpriteFightGrendamor::createWeapon(const engine::Point& point, CRVSpriteFightParam& param,
                                                       const std::string& name) {
    CRVSpriteTargetList* targets = getTargetList();
    // Without targets no weapon is made at all. This also keeps the bound of the draw below at 1
    // or more.
    if (!targets || targets->count() == 0) return nullptr;
    engine::RefPtr<CRVSpriteTargetList> keep(targets);
    lua_CRVSpriteAI* target =
        targets->get(static_cast<unsigned>(heroRandBelow(static_cast<int>(targets->count()))));
    lua_CRVSpriteAI* weapon = CRVSpriteFightAI::createWeapon(point, param, name);
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    // A null entry drawn from the list, or a missing map, leaves the weapon where the base put it.
    if (weapon && target && map) weapon->setPosition(target->getPlugInPositionInNode(2, map));
    return weapon;
}

// --- the weapon ---

void CRVSpriteFightGrendamorWeapon::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    if (target && target->hasStatus(kParalysing)) {
        // The cast drops the fraction: a range of 15 to 25 becomes 22 to 37.
        param.m_nMinAttack = static_cast<int>(static_cast<float>(param.m_nMinAttack) * kParalysedBonus);
        param.m_nMaxAttack = static_cast<int>(static_cast<float>(param.m_nMaxAttack) * kParalysedBonus);
    }
    CRVSpriteFightOnceCollision::targetAcceptFight(target, param);
}

// --- the wake ---

void CRVSpriteFightGrendamorWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    m_fDelayTime = item ? item->getFloat("fDelayTime", 1, 0.0f) : 0.0f;
}

void CRVSpriteFightGrendamorWake::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    // The host owns the module; the hit goes with a module that went.
    engine::WeakRef<CRVSpriteFightGrendamorWake> self(this);
    engine::Action* hit =
        engine::Sequence::create({engine::DelayTime::create(m_fDelayTime), engine::CallFunc::create([self] {
                                      if (auto* wake = self.get()) wake->onRealFightEx();
                                  })});
    hit->setTag(kDelayTag);
    unit->runAction(hit);
}

// Kept apart from onRealFight so that the delayed callback reaches the base's hit; calling
// onRealFight there would only start another delay.
void CRVSpriteFightGrendamorWake::onRealFightEx() {
    CRVSpriteFightAI::onRealFight();
}

void CRVSpriteFightGrendamorWake::interrupt() {
    CRVSpriteFightAI::interrupt();
    // An interrupt during the delay means the hit never lands.
    if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kDelayTag);
}

// A pending hit does not outlive the unit's life in the battle.
void CRVSpriteFightGrendamorWake::reset() {
    // Copied before the base reset so that its earlier value decides. A reset during a stop leaves
    // the delayed hit pending, so it can still land afterwards.
    const bool stopping = m_bStopping;
    CRVSpriteFightAI::reset();
    if (!stopping)
        if (lua_CRVSpriteAI* unit = host()) unit->stopActionByTag(kDelayTag);
}
