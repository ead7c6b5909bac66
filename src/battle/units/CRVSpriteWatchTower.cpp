/*
 * Adds hit effects to the base role's handling of a fight. acceptFight compares the HP before and
 * after the base call, sums the loss and decides on a flash and on debris; update only advances
 * the two timers these decisions read. Both effects therefore start inside acceptFight, not from
 * the passing of time alone, and reset clears the sum and the timers.
 */
#include "src/battle/units/CRVSpriteWatchTower.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitPluginServices.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/FadeTo.h"
#include "engine/actions/Sequence.h"

namespace {

constexpr float kFlashCooldown = 0.3f;
constexpr float kFlashFade = 0.25f;
constexpr float kDebrisInterval = 2.0f;
constexpr float kHeavyDebrisInterval = 0.5f;
constexpr float kHeavyDamageShare = 0.1f;

} // namespace

engine::Object* CRVSpriteWatchTower::copyWithZone(engine::CopyZone* zone) {
    return copyRoleAs<CRVSpriteWatchTower>(zone);
}

void CRVSpriteWatchTower::update(float dt) {
    lua_CRVSpriteRole::update(dt);
    m_fFlashCooldown -= dt;
    m_fTimeSinceDebris += dt;
}

// A tower taken again from the pool starts without damage or cooldown.
void CRVSpriteWatchTower::reset() {
    lua_CRVSpriteRole::reset();
    m_fDamageSinceDebris = 0;
    m_fFlashCooldown = 0;
    m_fTimeSinceDebris = 0;
}

void CRVSpriteWatchTower::OnDeadBegin() {
    lua_CRVSpriteRole::OnDeadBegin();
    // A flash may still be running, so its overlay is closed here without waiting for the end of
    // its sequence.
    closeColorOverlay();
}

bool CRVSpriteWatchTower::acceptFight(CRVSpriteFightParam* param) {
    const int before = getHP();
    const bool result = lua_CRVSpriteRole::acceptFight(param);
    const int lost = before - getHP();
    if (lost > 0) m_fDamageSinceDebris += static_cast<float>(lost);
    if (param && !param->m_bNoRebound && m_fFlashCooldown <= 0) flash();
    const int maxHP = getMaxHP();
    // With 1000 maximum HP, more than 100 lost since the last debris cuts the wait from 2 s to 0.5
    // s. The check on maxHP avoids a division by zero.
    const bool heavy = maxHP > 0 && m_fDamageSinceDebris / static_cast<float>(maxHP) > kHeavyDamageShare;
    if (m_fTimeSinceDebris >= kDebrisInterval || (heavy && m_fTimeSinceDebris >= kHeavyDebrisInterval))
        throwDebris();
    return result;
}

// Opacity 50 at once, back to full in 0.25 s, through the colour overlay.
void CRVSpriteWatchTower::flash() {
    // The 0.3 s cooldown is longer than the 0.25 s fade, which keeps one flash from starting
    // during another.
    m_fFlashCooldown = kFlashCooldown;
    runAction(
        engine::Sequence::create({engine::CallFunc::create([this] { openColorOverlay(); }),
                                  engine::FadeTo::create(0, 50), engine::FadeTo::create(kFlashFade, 255),
                                  engine::CallFunc::create([this] { closeColorOverlay(); })}));
}

// One of the two debris plugins on the tower, lifted by a fifth of a tile or
// a whole tile and turned by up to 15 degrees either way.
void CRVSpriteWatchTower::throwDebris() {
    // Cleared before the plugin is created, so a null plugin also restarts the wait.
    m_fDamageSinceDebris = 0;
    m_fTimeSinceDebris = 0;
    const int kind = BF_rand();
    const char* name = kind % 2 != 0 ? "WatchTower_Damaged2" : "WatchTower_Damaged1";
    Lua_ArmSprite* plugin = CRVUnitPluginServices::shared()->addPlugin(name, this, nullptr, this, getLevel());
    if (!plugin) return;
    CRVTMXTiledMap* map = CRVTMXTiledMap::share();
    const float tile = map ? map->getTileSize().height : 0.0f;
    // For a tile 40 high this is -8 or -40; without a map it is 0 and the plugin keeps its height.
    const float dy = BF_rand() % 2 == 0 ? -0.2f * tile : -tile;
    plugin->setPosition(plugin->getPosition() + engine::Point(0, dy));
    plugin->setRotation(plugin->getRotation() + static_cast<float>(BF_rand() % 31 - 15));
}
