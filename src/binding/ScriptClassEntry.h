#pragma once

#include "src/binding/Lunar.h"

#include <lua.hpp>

#include <span>

// One line of a registrar's class table: the script class name and the
// registration that publishes the class in a Lua state.
struct ScriptClassEntry {
    const char* name;
    void (*registerClass)(lua_State* L);
};

// The table line of a class whose objects native code owns: collection
// never deletes them.
template <class T> constexpr ScriptClassEntry lunarClass() {
    return {T::className, &Lunar<T>::Register_noGc};
}

// The table line of a class whose script-made objects Lua deletes once
// their userdata is collected.
template <class T> constexpr ScriptClassEntry lunarCollectedClass() {
    return {T::className, &Lunar<T>::Register};
}

// Registers the classes of the table in its order.
void registerScriptClasses(lua_State* L, std::span<const ScriptClassEntry> classes);
