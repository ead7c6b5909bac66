#pragma once

#include <cstdint>

class lua_CRVSpriteAI;

// Small questions on battle units that attacks, skills and heroes ask.

// Both given and of the same side.
bool isSameSide(const lua_CRVSpriteAI* a, const lua_CRVSpriteAI* b);
// The skill injury timer times the growth factor to the power 0.6; 0 for
// no unit.
float getHenshinTime(const lua_CRVSpriteAI* unit);
// HP over maximum HP of a below that of b; false when either is missing.
bool isFirstHpRatioLess(const lua_CRVSpriteAI* a, const lua_CRVSpriteAI* b);
// x times the growth factor / 2.828427 for a positive growth factor, else x.
float mulGrowthFactor(const lua_CRVSpriteAI* unit, float x);
// The status bits of every debuff ("po2Debuff" of item "all_debuff", set 2).
uint32_t getAllDebuffId();
// Stops every debuff status of the unit and removes its debuff plugins
// (plugin type 128), each with its exit.
void cleanupAllDebuff(lua_CRVSpriteAI* unit);
// 6 - priority for heroes, else the priority.
int getHeroPriorityReverse(const lua_CRVSpriteAI* unit);
// "bAddFuryByPriority" of item "Army" (set 2); false without the item.
bool isAddFuryByPriority();
// The fighting unit behind a unit: an attached object (type 4) stands for
// its host; the answer is that unit when it is a soldier (type 1), else null.
lua_CRVSpriteAI* getRole(lua_CRVSpriteAI* unit);
// "ClosePressing" 1, respectively 2.
bool isCloseFighter(const lua_CRVSpriteAI* unit);
bool isRemoteFighter(const lua_CRVSpriteAI* unit);
// Of the player's side, respectively of the other side.
bool isTroop(const lua_CRVSpriteAI* unit);
bool isNpc(const lua_CRVSpriteAI* unit);
