#pragma once

#include <lua.hpp>

// A script argument read as a boolean the way the battle scripts write
// them: besides false and nil, the strings "false", "0" and "False" are false.
bool battle_tobooleanEx(lua_State* L, int index);
