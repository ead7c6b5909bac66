#pragma once

#include "engine/actions/EaseExponential.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseExponentialOut: eases an action.
class lua_EaseExponentialOut : public engine::EaseExponentialOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseExponentialOut);

    lua_EaseExponentialOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseExponentialOut(lua_State*) { autorelease(); }
    using engine::EaseExponentialOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
