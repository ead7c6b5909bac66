#pragma once

#include "src/binding/ScriptClassEntry.h"

#include <lua.hpp>

#include <span>

// The script classes of the game, which GameDelegate::initConfig registers
// in three groups among its other loads and registrations.
class GameDelegateClasses {
public:
    enum class Group {
        NativeOwned, // the ten classes ahead of the plot coroutine
        Plot,        // the two after it
        Last,        // the two that close initConfig
    };
    struct Entry {
        Group group;
        ScriptClassEntry cls;
    };

    // Registers the classes of one group, in table order.
    static void registerGroup(lua_State* L, Group group);
    // The whole table, in registration order.
    static std::span<const Entry> classes();
};
