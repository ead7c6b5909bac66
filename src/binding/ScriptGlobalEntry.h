#pragma once

#include <lua.hpp>

#include <span>

// One line of a registrar's table of global script functions.
struct ScriptGlobalEntry {
    const char* name;
    lua_CFunction function;
};

// Sets each global of the table, in its order.
void registerScriptGlobals(lua_State* L, std::span<const ScriptGlobalEntry> globals);
