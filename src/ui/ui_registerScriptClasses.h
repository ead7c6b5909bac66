#pragma once

#include <lua.hpp>

// Registers the script classes of the UI library in their registration
// order: Director, Layer, LayerGradient, Scene, Sprite, Button,
// SpriteBatchNode (each with Register_noGc), and makes L the state that
// holds nodes' callback-object references.
void ui_registerScriptClasses(lua_State* L);

// The configuration step's part: the global "qelGetObjByGUID" and the
// class "Math".
void ui_registerConfigScript(lua_State* L);

// Script global "qelGetObjByGUID"(guid): the node of the first targeted
// touch handler with that GUID, or nothing.
int lua_qelGetObjByGUID(lua_State* L);
