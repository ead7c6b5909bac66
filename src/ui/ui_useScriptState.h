#pragma once

#include <lua.hpp>

// Makes L the state that holds the nodes' callback-object references (and
// forgets it when that state closes). Runs before the engine-wrapper
// classes are registered into a new main state.
void ui_useScriptState(lua_State* L);

// Script global "qelGetObjByGUID"(guid): the node of the first targeted
// touch handler with that GUID, or nothing.
int scriptGetObjByGUID(lua_State* L);
