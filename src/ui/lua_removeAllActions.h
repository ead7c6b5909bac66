#pragma once

#include <lua.hpp>

// Script global "removeAllActions"(): has the director's action manager
// remove every running action of every target. No results.
int lua_removeAllActions(lua_State* L);
