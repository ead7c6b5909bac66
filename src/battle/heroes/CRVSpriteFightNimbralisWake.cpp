/*
 * Throws a sequence of weapons through the multi-barrel base and then one enlarged, critical
 * weapon at a configured frame. checkFightAction arms that final throw, and update runs a clock at
 * the host's animation rate until the frame is passed. The clock moves only while a final is due
 * and goes back to zero only in reset, so reset has to come between two wakes.
 */
#include "src/battle/heroes/CRVSpriteFightNimbralisWake.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

void CRVSpriteFightNimbralisWake::reset() {
    CRVSpriteFightMultiBarrel::reset();
    m_fElapsed = 0;
    m_bFinal1Due = false;
    m_bFinal2Due = false;
    m_bShootFromPlugIn1 = false;
}

// The second final is never made due: it has no moment in the wake.
void CRVSpriteFightNimbralisWake::checkFightAction() {
    CRVSpriteFightMultiBarrel::checkFightAction();
    m_bFinal1Due = true;
}

// Replaces the base's bonus with one share of the host's attack factor: with m_nComboTotal at 6,
// each share is an eighth. Without a host the base value stays.
void CRVSpriteFightNimbralisWake::checkDamageBonus() {
    CRVSpriteFightMultiBarrel::checkDamageBonus();
    if (lua_CRVSpriteAI* unit = host())
        m_fDamageBonus = unit->getAttackFactor() / static_cast<float>(m_nComboTotal + 2);
}

float CRVSpriteFightNimbralisWake::frameTime(const char* key) {
    CRVSpriteConfigItem* item = getConfigItem();
    lua_CRVSpriteAI* unit = host();
    return item && unit ? unit->getFrameToTime(item->getFloat(key, 1, 0.0f)) : 0.0f;
}

void CRVSpriteFightNimbralisWake::update(float dt) {
    CRVSpriteFightMultiBarrel::update(dt);
    lua_CRVSpriteAI* unit = host();
    if (!m_bActive || !unit || !(m_bFinal1Due || m_bFinal2Due)) return;
    m_fElapsed += dt * unit->getAnimationRate();
    if (m_bFinal1Due && m_fElapsed > frameTime("fAttackFrameFinal")) {
        // The flag falls before the throw, so one arming gives one final weapon.
        m_bFinal1Due = false;
        finalWeapon1();
    }
    if (m_bFinal2Due && m_fElapsed > frameTime("fAttackFrameFinal2")) {
        m_bFinal2Due = false;
        finalWeapon2();
    }
}

lua_CRVSpriteAI* CRVSpriteFightNimbralisWake::throwNamed(const std::string& key) {
    // The name is swapped for this one throw and then put back, so later loop weapons keep theirs.
    CRVSpriteConfigItem* item = getConfigItem();
    const std::string saved = m_sWeaponName;
    m_sWeaponName = item ? item->getString(key, 1, "") : std::string();
    lua_CRVSpriteAI* weapon = fightAttackThrownWeapon();
    m_sWeaponName = saved;
    return weapon;
}

void CRVSpriteFightNimbralisWake::finalWeapon1() {
    lua_CRVSpriteAI* weapon = throwNamed("sWeaponFinal");
    if (!weapon) return;
    CRVSpriteConfigItem* item = getConfigItem();
    const float scale = item ? item->getFloat("fScaleFinal", 1, 1.0f) : 1.0f;
    weapon->setCriticalStrike(100);
    weapon->setScaleX(weapon->getScaleX() * scale);
    weapon->setScaleY(weapon->getScaleY() * scale);
}

void CRVSpriteFightNimbralisWake::finalWeapon2() {
    m_bShootFromPlugIn1 = true;
    throwNamed("sWeaponFinal2");
    m_bShootFromPlugIn1 = false;
}

engine::Point CRVSpriteFightNimbralisWake::getWeaponShootPosition() {
    lua_CRVSpriteAI* unit = host();
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    if (!m_bShootFromPlugIn1 || !unit || !map) return CRVSpriteFightMultiBarrel::getWeaponShootPosition();
    // The first position asked for uses up the flag; later calls get the base position again.
    m_bShootFromPlugIn1 = false;
    return unit->getPlugInPositionInNode(1, map);
}
