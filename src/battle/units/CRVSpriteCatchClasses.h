#pragma once

#include "src/battle/units/Lua_ArmSprite.h"

#include <span>
#include <string>

// The classes the unit pool may make: roles, weapons, plugins, props and
// the plain unit core, each a registered class of the dynamic class
// factory. A configuration item naming another class ("sClass") gives no
// pooled object, so that a pointer of the factory is only ever taken as
// the class it was made as. Each row also tells whether a pooled object is
// of its class, which the pool's typed requests ask.
class CRVSpriteCatchClasses {
public:
    using Cast = Lua_ArmSprite* (*)(void* made);
    using Test = bool (*)(const Lua_ArmSprite* object);
    struct Row {
        const char* name;
        Cast cast;
        Test test;
    };

    // Launch-time registration by the subsystems that own the classes.
    static void add(std::span<const Row> rows);
    static void remove(std::span<const Row> rows);
    static const Row* find(const std::string& name);

    // A new object of the registered class (not initialised), or null.
    static Lua_ArmSprite* create(const std::string& name);
    // Whether the object is of the registered class; false for a class
    // that is not registered.
    static bool isA(const Lua_ArmSprite* object, const std::string& name);
};

template <class T> Lua_ArmSprite* castPooledFromFactory(void* made) {
    return static_cast<T*>(made);
}

template <class T> bool isPooledOf(const Lua_ArmSprite* object) {
    return dynamic_cast<const T*>(object) != nullptr;
}

#define VEK2_POOL_CLASS_ROW(ClassName)                                                                       \
    CRVSpriteCatchClasses::Row {                                                                             \
#ClassName, &castPooledFromFactory < ClassName>, &isPooledOf < ClassName>                            \
    }
