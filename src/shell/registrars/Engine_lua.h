#pragma once

#include "src/binding/ScriptClassEntry.h"
#include "src/binding/ScriptGlobalEntry.h"

#include <lua.hpp>

#include <span>

// The engine-wrapper script API: its global functions, then its classes,
// each in its fixed order. Runs at launch and on every new main state.
class Engine_lua {
public:
    // Registers into the current main state (g_pLuaState); nothing when
    // no main state exists.
    static void init();
    static void init(lua_State* L);

    static std::span<const ScriptGlobalEntry> globals();
    static std::span<const ScriptClassEntry> classes();
};
