#pragma once

#include "engine/base/Object.h"

#include <lua.hpp>

// The object entries of a method table of a class derived from
// engine::Object: "release", "retain", "autorelease" and "copy" bound to the
// object base's script hooks. The members are named through the base, so a
// class that overrides the native release or retain (and so hides the
// script overloads) still binds them.
#define LUNAR_OBJECT_ENTRIES                                                                                 \
    {"release", static_cast<int (::engine::Object::*)(lua_State*)>(&::engine::Object::release)},             \
        {"retain", static_cast<int (::engine::Object::*)(lua_State*)>(&::engine::Object::retain)},           \
        {"autorelease", static_cast<int (::engine::Object::*)(lua_State*)>(&::engine::Object::autorelease)}, \
    {                                                                                                        \
        "copy", static_cast<int (::engine::Object::*)(lua_State*)>(&::engine::Object::copy)                  \
    }
