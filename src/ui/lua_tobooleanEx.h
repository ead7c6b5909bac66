#pragma once

#include <lua.hpp>

// A script flag: a string or a number is read as its text, where "false",
// "0" and "False" are false and every other text true (a number is
// converted in place, as lua_tolstring does); other values by Lua truth.
bool lua_tobooleanEx(lua_State* L, int index);
