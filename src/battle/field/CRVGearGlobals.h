#pragma once

#include <lua.hpp>

// Script globals "setGear" (unit, gear name), "setLevelAppearance" (unit,
// level) and "setCustomAppearance" (unit, appearance name). A first
// argument that is not a battle unit is refused. No results.
int setGear(lua_State* L);
int setLevelAppearance(lua_State* L);
int setCustomAppearance(lua_State* L);
