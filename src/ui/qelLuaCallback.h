#pragma once

#include <lua.hpp>

namespace engine {
class Node;
}

// Script callbacks named by strings, looked up when due.

// Pushes the function of that name: the node's callback object's method
// (then the object) when the node has a callback object, else the global.
// Answers the argument count pushed (0 or 1), or -1 (stack unchanged) for
// no such function.
int qelPushCallback(lua_State* L, engine::Node* node, const char* name);

// Calls the global function of that name with `nargs` arguments already on
// the stack (popped in every case), protected, no results; false when
// there is no such function.
bool qelCallGlobal(lua_State* L, const char* name, int nargs);
