/*
 * Chooses between a swelling throw and a plain hit by the current fight action, and lets the
 * thrown weapon shift fury from the unit it hits to its owner.
 */
#include "src/battle/heroes/CRVSpriteRolePerivaleFight.h"

#include "engine/actions/ScaleBy.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

namespace {

constexpr int kActionFight = 1;
constexpr int kActionFight2 = 24;

} // namespace

void CRVSpriteRolePerivaleFight::onRealFight() {
    if (m_nFightAction == kActionFight) {
        // A throw may yield no weapon, in which case there is nothing to scale.
        if (lua_CRVSpriteAI* weapon = fightAttackThrownWeapon())
            weapon->runAction(engine::ScaleBy::create(kSwellTime, kSwellScale, kSwellScale));
    } else if (m_nFightAction == kActionFight2) {
        CRVSpriteFightAI::onRealFight();
    }
}

void CRVSpriteFightPerivaleWeapon::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightWeaponAI::setConfig(item);
    m_nGetFury = item ? item->getInt("nGetFury", 1, 0) : 0;
}

// The owner gains the whole amount even from a target with less fury.
void CRVSpriteFightPerivaleWeapon::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    lua_CRVSpriteAI* weapon = host();
    const auto moved = static_cast<float>(m_nGetFury);
    // Fury moves before the base hit and regardless of its result. With an amount of 20, the
    // target gets -20 and the owner +20; a weapon without an owner still drains the target.
    if (target) target->updateWakeFury(-moved, false);
    if (lua_CRVSpriteAI* owner = weapon ? weapon->getHost() : nullptr) owner->updateWakeFury(moved, false);
    CRVSpriteFightWeaponAI::targetAcceptFight(target, param);
}
