#pragma once

#include "engine/base/Object.h"

#include <lua.hpp>

// The free functions over the userdata of bound script classes. A binding
// userdata holds one engine::ScriptRecord and has the metatable of a bound
// class; any other value (numbers, tables, light userdata, the standard
// library's file handles) is no binding userdata.

// The record of the binding userdata at the stack index, or null.
engine::ScriptRecord* lunar_toRecord(lua_State* L, int index);

// Marks the table at the index as the metatable of a bound class; engine
// tells whether the class derives from engine::Object.
void lunar_markClassMetatable(lua_State* L, int index, bool engine);

// The object of the binding userdata at the stack index, of any bound
// class; null for any other value and for an object the engine destroyed.
// For an engine class the pointer is the object's engine::Object base.
void* lua_getLunarObject(lua_State* L, int index);

// The same for instances of engine classes only: null for any other value,
// so that a caller may dynamic_cast the answer to the class it needs.
engine::Object* getLunarEngineObject(lua_State* L, int index);

// Script function (userdata, boolean): sets whether collecting that
// userdata may delete its object. Does nothing for other values; no results.
int lua_setLuaDel(lua_State* L);
