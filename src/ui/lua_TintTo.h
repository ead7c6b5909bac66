#pragma once

#include "engine/actions/TintTo.h"
#include "src/ui/lua_ActionSupport.h"

// Script class TintTo: tints its target to a colour.
class lua_TintTo : public engine::TintTo {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_TintTo);

    lua_TintTo() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_TintTo(lua_State*) { autorelease(); }
    using engine::TintTo::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
};
