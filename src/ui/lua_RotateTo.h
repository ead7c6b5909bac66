#pragma once

#include "engine/actions/RotateTo.h"
#include "src/ui/lua_ActionSupport.h"

// Script class RotateTo: rotates its target to an angle.
class lua_RotateTo : public engine::RotateTo {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_RotateTo);

    lua_RotateTo() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_RotateTo(lua_State*) { autorelease(); }
    using engine::RotateTo::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
};
