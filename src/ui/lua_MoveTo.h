#pragma once

#include "engine/actions/MoveTo.h"
#include "src/ui/lua_ActionSupport.h"

// Script class MoveTo: moves its target to a position; its reverse moves back to where it last
// started (the origin before its first run).
class lua_MoveTo : public engine::MoveTo {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_MoveTo);

    lua_MoveTo() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_MoveTo(lua_State*) { autorelease(); }
    using engine::MoveTo::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
