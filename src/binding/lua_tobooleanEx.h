#pragma once

#include <lua.hpp>

// A script flag: a string or a number is read as its text, where "false",
// "0" and "False" are false and every other text true (a number is
// converted in place, as lua_tolstring does, so the number 0 is false);
// other values by Lua truth. Every script flag of the UI and the battle
// reads this way; flags that the script API reads by plain Lua truth call
// lua_toboolean instead.
bool lua_tobooleanEx(lua_State* L, int index);
