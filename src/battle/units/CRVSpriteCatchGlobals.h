#pragma once

#include <lua.hpp>

// Script global "getSpriteFromSpriteCatch" (name): a unit of the name from
// the unit pool at level 0, not recovered; nil for a wrong name.
int getSpriteFromSpriteCatch(lua_State* L);

// Script global "giveBackToSpriteCatch" (unit): the unit stops, goes back
// to the pool and off its parent (without clean-up). Anything that is not
// a live battle unit is refused. No results.
int giveBackToSpriteCatch(lua_State* L);
