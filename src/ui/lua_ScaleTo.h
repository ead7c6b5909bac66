#pragma once

#include "engine/actions/ScaleTo.h"
#include "src/ui/lua_ActionSupport.h"

// Script class ScaleTo: scales its target to a scale (one, or one per axis).
class lua_ScaleTo : public engine::ScaleTo {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_ScaleTo);

    lua_ScaleTo() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_ScaleTo(lua_State*) { autorelease(); }
    using engine::ScaleTo::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
