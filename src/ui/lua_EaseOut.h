#pragma once

#include "engine/actions/EaseRate.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseOut: eases an action with a rate.
class lua_EaseOut : public engine::EaseOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseOut);

    lua_EaseOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseOut(lua_State*) { autorelease(); }
    using engine::EaseOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
