#pragma once

#include "src/binding/ScriptGlobalEntry.h"

#include <lua.hpp>

#include <span>

// The global script functions that initConfig registers after the core's
// own, in their order.
class GameDelegateGlobals {
public:
    static void init(lua_State* L);
    static std::span<const ScriptGlobalEntry> globals();
};
