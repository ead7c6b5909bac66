#pragma once

#include "engine/actions/FadeTo.h"
#include "src/ui/lua_ActionSupport.h"

// Script class FadeTo: fades its target to an opacity.
class lua_FadeTo : public engine::FadeTo {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_FadeTo);

    lua_FadeTo() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_FadeTo(lua_State*) { autorelease(); }
    using engine::FadeTo::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
};
