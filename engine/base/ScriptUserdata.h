#pragma once

#include "engine/base/Object.h"

struct lua_State;

namespace engine {

// (added by the system) What the engine knows of the script userdata that
// stand for bound objects: each holds one ScriptRecord, and the metatable of
// its bound class carries a mark telling whether the class is an engine
// class. Every other value (numbers, tables, light userdata, the standard
// library's file handles) is no script userdata.
enum class ScriptClassKind { None = 0, Plain = 1, Engine = 2 };

// Marks the table at the index as the metatable of a bound class.
void markScriptClassMetatable(lua_State* L, int index, ScriptClassKind kind);

// The kind of the bound class of the value at the index; None for any value
// that is no script userdata.
ScriptClassKind scriptClassKindAt(lua_State* L, int index);

// The record of the script userdata at the index, or null.
ScriptRecord* scriptRecordAt(lua_State* L, int index);

// The engine object of the script userdata of an engine class at the index;
// null for any other value and for an object already destroyed.
Object* scriptObjectAt(lua_State* L, int index);

// An object argument of a script member (index counts the member's own
// arguments, after the instance): null for a value that is no full userdata
// (nil, a number, a table) and for an object already destroyed; the engine
// object of an engine-class userdata; for any other full userdata (a file
// handle, a facade that is no engine object) the script argument error
// "<expected> expected, got userdata".
Object* checkScriptObjectArg(lua_State* L, int index, const char* expected);

template <class T> T* checkScriptArg(lua_State* L, int index, const char* expected) {
    return dynamic_cast<T*>(checkScriptObjectArg(L, index, expected));
}

} // namespace engine
