/*
 * Launches an energy weapon at the unit behind an attack; destination, owner and active state are
 * set before it joins the map.
 */
#include "src/battle/skills/CRVEnergyCreator.h"

#include "engine/base/Assert.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/skills/CRVSpriteFight.h"
#include "src/battle/units/CRVSpriteWeapon.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

void CRVEnergyCreator::setEnergyToFightSpriteHost(lua_CRVSpriteAI* weapon, CRVSpriteFight* module) {
    if (!weapon || !module) return;
    lua_CRVSpriteAI* attacker = module->host();
    ENGINE_ASSERT(attacker != nullptr, "setEnergyToFightSpriteHost ! SpriteAI is must valid");
    if (!attacker) return;
    // An attacker of type 4 is replaced by its own host; without one nothing is launched.
    lua_CRVSpriteAI* home = attacker->getType() == 4 ? attacker->getHost() : attacker;
    if (!home) return;
    const engine::Point point = home->getPlugInPosition(2, 1);
    weapon->setMoveDestn(home, &point, nullptr, 0);
    if (auto* energy = dynamic_cast<CRVSpriteWeapon*>(weapon)) energy->setHost(home);
    weapon->setActive(true);
    if (CRVTMXTiledMap* map = CRVTMXTiledMap::share()) map->addToMap(weapon);
    // Read from the attacker, not from home, and never cleared here.
    if (attacker->getRebel()) weapon->setRebel(true);
}
