#pragma once

#include "engine/actions/EaseRate.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseInOut: eases an action with a rate.
class lua_EaseInOut : public engine::EaseInOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseInOut);

    lua_EaseInOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseInOut(lua_State*) { autorelease(); }
    using engine::EaseInOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
