/*
 * Gives the wake's weapons their fire value and defines how such a weapon hits. The weapon skips
 * the usual target check, collects the units inside its body's box and passes them to
 * CRVOnceHitWalk. A hit that reaches targetAcceptFight is applied by the base class first and then
 * spread to nearby units by checkSplashDamage. Splash hits go directly to the base class, so they
 * cause no further splash.
 */
#include "src/battle/heroes/CRVSpriteFightKelmarthWake.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/heroes/HeroPattern.h"
#include "src/battle/skills/CRVOnceHitWalk.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/behaviour/AlwaysSuccess.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>

namespace {

// Every field of a hit record (the record is an object and has no copy).
void copyRecord(const CRVSpriteFightParam& from, CRVSpriteFightParam& to) {
    // A field added to the record must be added here too, or splash hits will carry its default.
    // The target is copied as well, so the caller has to replace it afterwards.
    to.m_pTarget = from.m_pTarget;
    to.m_pAttacker = from.m_pAttacker;
    to.m_nMinAttack = from.m_nMinAttack;
    to.m_nMaxAttack = from.m_nMaxAttack;
    to.m_nDamage = from.m_nDamage;
    to.m_nBaseDamage = from.m_nBaseDamage;
    to.m_nFixedAddition = from.m_nFixedAddition;
    to.m_nTargetFireResistance = from.m_nTargetFireResistance;
    to.m_nTargetIceResistance = from.m_nTargetIceResistance;
    to.m_nTargetThunderResistance = from.m_nTargetThunderResistance;
    to.m_fBonusFactor = from.m_fBonusFactor;
    to.m_fLabelScale = from.m_fLabelScale;
    to.m_bLaterSection = from.m_bLaterSection;
    to.m_bTreatment = from.m_bTreatment;
    to.m_bAttackDamage = from.m_bAttackDamage;
    to.m_bNoRebound = from.m_bNoRebound;
    to.m_bCritical = from.m_bCritical;
    to.m_bSpecialBonus = from.m_bSpecialBonus;
    to.m_bPlainRate = from.m_bPlainRate;
    to.m_bSkillHit = from.m_bSkillHit;
}

} // namespace

// --- the wake ---

lua_CRVSpriteAI* CRVSpriteFightKelmarthWake::createWeapon(const engine::Point& point,
                                                          CRVSpriteFightParam& param,
                                                          const std::string& name) {
    lua_CRVSpriteAI* weapon = CRVSpriteFightAI::createWeapon(point, param, name);
    // A null weapon from the base class is returned unchanged.
    if (weapon) weapon->setFireAp(kWeaponFireAp);
    return weapon;
}

// --- the weapon ---

void CRVSpriteFightKelmarthWeapon::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightHeavy::setConfig(item);
    // Without an item the fields keep their earlier values; with one, a missing key falls back to
    // the default given here.
    if (!item) return;
    m_ptSplashRadius = item->getPoint("ptSplashRadius", 1, engine::Point(1, 0));
    m_nSplashNum = item->getInt("nSplashNum", 1, 0);
    m_fSplashDamageBonus = item->getFloat("fSplashDamageBonus", 1, 0.0f);
    m_nPluginProbability = item->getInt("nPluginProbability", 1, 100);
    m_nAttackTargetCount = item->getInt("nAttackTargetCount", 1, -1);
}

// Always succeeds, so the attack can start without a target; onRealFight does its own search.
BehaviorTree::BehaviorTreeNode* CRVSpriteFightKelmarthWeapon::initCheckTargetBTNode() {
    return new BehaviorTree::AlwaysSuccess();
}

// Every unit the weapon's body overlaps, in list order.
void CRVSpriteFightKelmarthWeapon::onRealFight() {
    if (!heroHasBattleMap(VEK2_HERO_SITE)) return;
    lua_CRVSpriteAI* unit = host();
    const QueryFactor* filter = unit ? unit->GetEyeInfo() : nullptr;
    CRVQueryMap* query = CRVQueryMap::current();
    if (!filter || !query) return;
    const engine::Rect box = unit->getCollisionAABB(0);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // The query takes two opposite corners: a box at (100, 40) of size 60 by 20 is searched from
    // (100, 40) to (160, 60).
    query->querySpriteByPixel(box.origin,
                              engine::Point(box.origin.x + box.size.width, box.origin.y + box.size.height),
                              list, *filter);
    CRVOnceHitWalk::hitList(*this, list, m_nPluginProbability, m_nAttackTargetCount);
}

void CRVSpriteFightKelmarthWeapon::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // The hit may remove the target, yet the splash still needs its position afterwards, so it is
    // held until both are done.
    engine::RefPtr<lua_CRVSpriteAI> keep(target);
    CRVSpriteFightHeavy::targetAcceptFight(target, param);
    checkSplashDamage(target, param);
}

// A copy of the hit at "fSplashDamageBonus" of its attack on the living
// units around the target (never the target), "nSplashNum" of them (at
// least one).
void CRVSpriteFightKelmarthWeapon::checkSplashDamage(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    lua_CRVSpriteAI* unit = host();
    const QueryFactor* eye = unit ? unit->GetEyeInfo() : nullptr;
    CRVQueryMap* query = CRVQueryMap::current();
    if (!target || !eye || !query) return;
    // The filter is changed on a copy, leaving the unit's own untouched. With its exclusion
    // cleared the query may return the target, which the loop skips instead.
    QueryFactor filter = *eye;
    filter.excluded = nullptr;
    const engine::Point centre = target->getCollisionPos(0, engine::Point(0.5f, 0.5f), false);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // Held because the hits below run while the list is still being walked.
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    query->querySpriteByPixel(centre, m_ptSplashRadius.x, m_ptSplashRadius.y, list, filter);
    if (list->count() == 0) return;
    // Fractions are cut off: an attack of 75 at a bonus of 0.5 gives 37.
    const int low = static_cast<int>(static_cast<float>(param.m_nMinAttack) * m_fSplashDamageBonus);
    const int high = static_cast<int>(static_cast<float>(param.m_nMaxAttack) * m_fSplashDamageBonus);
    // A configured 0 or less still allows one hit. Skipped entries don't count: with a limit of 2,
    // a list of the target, a dead unit and three living ones hits the first two living ones.
    const int most = std::max(m_nSplashNum, 1);
    int hits = 0;
    for (unsigned i = 0; i < list->count() && hits < most; ++i) {
        lua_CRVSpriteAI* other = list->get(i);
        if (!other || other == target || other->isDead()) continue;
        // A fresh record for each unit keeps changes made by one hit out of the next.
        CRVSpriteFightParam copy;
        copyRecord(param, copy);
        copy.m_pTarget = other;
        copy.m_nMinAttack = low;
        copy.m_nMaxAttack = high;
        // The base version is called by name; this class's own override would splash again from
        // every unit splashed.
        CRVSpriteFightHeavy::targetAcceptFight(other, copy);
        ++hits;
    }
}
