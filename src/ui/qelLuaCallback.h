#pragma once

#include <lua.hpp>

// Script callbacks named by strings, looked up when due (a node's callback
// function: lua_TouchInterface::pushTouchFunction).

// Calls the global function of that name with `nargs` arguments already on
// the stack (popped in every case), protected, no results; false when
// there is no such function.
bool qelCallGlobal(lua_State* L, const char* name, int nargs);
