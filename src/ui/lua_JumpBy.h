#pragma once

#include "engine/actions/JumpBy.h"
#include "src/ui/lua_ActionSupport.h"

// Script class JumpBy: jumps its target by a delta.
class lua_JumpBy : public engine::JumpBy {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_JumpBy);

    lua_JumpBy() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_JumpBy(lua_State*) { autorelease(); }
    using engine::JumpBy::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
