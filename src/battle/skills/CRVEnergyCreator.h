#pragma once

class CRVSpriteFight;
class lua_CRVSpriteAI;

// Sends energy sprites home: an energy weapon flies to the unit an attack
// belongs to (the unit that owns a weapon attacking, else the attacker
// itself), to its second plug-in point, and is owned by it.
class CRVEnergyCreator {
public:
    static void setEnergyToFightSpriteHost(lua_CRVSpriteAI* weapon, CRVSpriteFight* module);
};
