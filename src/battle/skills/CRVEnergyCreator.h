#pragma once

#include "src/battle/skills/CRVSpriteFight.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <string>

// Sends energy sprites home: an energy weapon flies to the unit an attack
// belongs to (the unit that owns a weapon attacking, else the attacker
// itself), to its second plug-in point, and is owned by it.
class CRVEnergyCreator {
public:
    static void setEnergyToFightSpriteHost(lua_CRVSpriteAI* weapon, CRVSpriteFight* module);

    // An energy weapon of that weapon item at the module's host, with a hit
    // record filled for the host, sent flying home; null when the pool has
    // none. The attack's own weapon creation (CRVSpriteFight's) makes it,
    // whatever the module's class adds to its weapons.
    template <class Module>
    static lua_CRVSpriteAI* createEnergyToWeaponHost(Module* module, const std::string& weaponName) {
        lua_CRVSpriteAI* unit = module ? module->host() : nullptr;
        if (!unit || weaponName.empty()) return nullptr;
        CRVSpriteFightParam param;
        module->fillFightParam(unit, param);
        lua_CRVSpriteAI* energy =
            module->CRVSpriteFight::createWeapon(unit->getPosition(), param, weaponName);
        if (energy) setEnergyToFightSpriteHost(energy, module);
        return energy;
    }
};
