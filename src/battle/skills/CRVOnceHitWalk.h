#pragma once

class CRVSpriteFight;
class CRVSpriteTargetList;
class lua_CRVSpriteAI;

// The walk of the attacks that hit what they overlap or the whole screen
// instead of their targets: every unit of the list that the attack does
// not ignore takes a plain hit of the host's attack values (no damage
// bonus, no critical roll) and, when a roll of the battle generator is
// below the plugin chance, the attack's on-hit plugins. Above 0, count
// ends the walk after that many places of the list (ignored units take
// their place too).
class CRVOnceHitWalk {
public:
    static void hitList(CRVSpriteFight& fight, CRVSpriteTargetList* list, int pluginChance, int count);
    static void hitOnce(CRVSpriteFight& fight, lua_CRVSpriteAI* unit, int pluginChance);
};
