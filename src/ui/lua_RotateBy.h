#pragma once

#include "engine/actions/RotateBy.h"
#include "src/ui/lua_ActionSupport.h"

// Script class RotateBy: rotates its target by an angle.
class lua_RotateBy : public engine::RotateBy {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_RotateBy);

    lua_RotateBy() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_RotateBy(lua_State*) { autorelease(); }
    using engine::RotateBy::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
};
