#pragma once

#include "engine/actions/Repeat.h"
#include "src/ui/lua_ActionSupport.h"

// Script class Repeat: runs an action a number of times.
class lua_Repeat : public engine::Repeat {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_Repeat);

    lua_Repeat() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_Repeat(lua_State*) { autorelease(); }
    using engine::Repeat::initWithAction;

    int initWithAction(lua_State* L);
    int create(lua_State* L);
};
