/*
 * Sets off the shell's hits when its throw ends: onThrowFinish runs the base step and then calls
 * onRealFight, which shows the explosion and repeats the base hit for as many times as the owner's
 * wake state gives.
 */
#include "src/battle/skills/CRVSpriteFightArtilleryWeapon.h"

#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

void CRVSpriteFightArtilleryWeapon::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightThrow::setConfig(item);
    m_nAttackSectionForAcross = item ? item->getInt("nAttackSectionForAcross", 1, 0) : 0;
}

void CRVSpriteFightArtilleryWeapon::onThrowFinish() {
    CRVSpriteFightThrow::onThrowFinish();
    onRealFight();
}

// The explosion on the first section; a waking artillery's shell hits its
// across count of times (at least once).
void CRVSpriteFightArtilleryWeapon::onRealFight() {
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    if (m_nSectionsLeft == m_nSectionCount) {
        const char* effect = unit->getName() == "Artillery_WeaponNormal" ? "Artillery_Effect_Boom"
                                                                         : "Artillery_Effect_BoomWake";
        if (Lua_ArmSprite* boom = unit->addPlugin(unit, nullptr, unit, effect))
            boom->setPosition(unit->getPosition());
    }
    lua_CRVSpriteAI* owner = unit->getHost();
    int hits = owner && owner->getWakeState() == 2 ? getAttackSectionForAcross() : 1;
    if (hits < 1) hits = 1;
    // Splits the bonus so that the hits add up to the same total: with 4 hits, a bonus of 2
    // becomes 0.5 for each. The lower bound of 1 above also rules out a division by zero.
    m_fDamageBonus /= static_cast<float>(hits);
    for (int i = 0; i < hits; ++i)
        CRVSpriteFightThrow::onRealFight();
}
