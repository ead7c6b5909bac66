#pragma once

#include "engine/actions/ScaleBy.h"
#include "src/ui/lua_ActionSupport.h"

// Script class ScaleBy: scales its target by a factor (one, or one per axis).
class lua_ScaleBy : public engine::ScaleBy {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_ScaleBy);

    lua_ScaleBy() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_ScaleBy(lua_State*) { autorelease(); }
    using engine::ScaleBy::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
