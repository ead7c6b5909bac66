#pragma once

#include "engine/actions/SkewTo.h"
#include "src/ui/lua_ActionSupport.h"

// Script class SkewTo: skews its target to angles.
class lua_SkewTo : public engine::SkewTo {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_SkewTo);

    lua_SkewTo() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_SkewTo(lua_State*) { autorelease(); }
    using engine::SkewTo::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
