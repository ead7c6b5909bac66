#pragma once

#include <lua.hpp>

// Argument checks of the action wrappers: a call with the wrong number of
// arguments is a script error, so that no action is left uninitialised.

// Raises "<what>: expected <count> arguments, got <n>" unless exactly count
// arguments are given.
void checkActionArguments(lua_State* L, int count, const char* what);
// Raises the same error unless between least and most arguments are given.
void checkActionArgumentRange(lua_State* L, int least, int most, const char* what);
// A required number as a float (the script host's argument error else).
inline float checkFloat(lua_State* L, int index) {
    return static_cast<float>(luaL_checknumber(L, index));
}
