#pragma once

#include "engine/actions/JumpTo.h"
#include "src/ui/lua_ActionSupport.h"

// Script class JumpTo: jumps its target to a position; its reverse jumps by the negated stored
// point.
class lua_JumpTo : public engine::JumpTo {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_JumpTo);

    lua_JumpTo() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_JumpTo(lua_State*) { autorelease(); }
    using engine::JumpTo::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
