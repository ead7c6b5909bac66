#pragma once

#include "engine/actions/TintBy.h"
#include "src/ui/lua_ActionSupport.h"

// Script class TintBy: tints its target by colour deltas.
class lua_TintBy : public engine::TintBy {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_TintBy);

    lua_TintBy() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_TintBy(lua_State*) { autorelease(); }
    using engine::TintBy::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
