#pragma once

#include "src/binding/ScriptClassEntry.h"

#include <lua.hpp>

#include <span>

// The framework's script classes, which lua_GameFrame::init registers so
// that Lua deletes the objects its scripts construct.
class GameFrameClasses {
public:
    static void init(lua_State* L);
    static std::span<const ScriptClassEntry> classes();
};
