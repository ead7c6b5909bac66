#pragma once

#include "engine/actions/MoveBy.h"
#include "src/ui/lua_ActionSupport.h"

// Script class MoveBy: moves its target by a delta.
class lua_MoveBy : public engine::MoveBy {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_MoveBy);

    lua_MoveBy() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_MoveBy(lua_State*) { autorelease(); }
    using engine::MoveBy::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
