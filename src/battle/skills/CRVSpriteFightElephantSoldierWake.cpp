/*
 * Adds its effects after the inherited steps: the map shake once per strike, the status once per
 * target hit.
 */
#include "src/battle/skills/CRVSpriteFightElephantSoldierWake.h"

#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

namespace {

constexpr int kStatusComa = 1;

} // namespace

void CRVSpriteFightElephantSoldierWake::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    // The weapon name depends on the host's level; a null item leaves the name set before.
    if (item) m_sWeaponName = item->getString("sWeaponWake", levelOfHost(), "");
}

void CRVSpriteFightElephantSoldierWake::onRealFight() {
    CRVSpriteFightAI::onRealFight();
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->runShaky2D(0.5f, 100, 100);
}

void CRVSpriteFightElephantSoldierWake::attackTargetDefault(lua_CRVSpriteAI* target) {
    CRVSpriteFightAI::attackTargetDefault(target);
    if (target) target->setStatus(kStatusComa, nullptr);
}
