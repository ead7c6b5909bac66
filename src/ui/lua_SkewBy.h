#pragma once

#include "engine/actions/SkewBy.h"
#include "src/ui/lua_ActionSupport.h"

// Script class SkewBy: skews its target by angles.
class lua_SkewBy : public engine::SkewBy {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_SkewBy);

    lua_SkewBy() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_SkewBy(lua_State*) { autorelease(); }
    using engine::SkewBy::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
