#pragma once

#include "engine/actions/EaseExponential.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseExponentialInOut: eases an action.
class lua_EaseExponentialInOut : public engine::EaseExponentialInOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseExponentialInOut);

    lua_EaseExponentialInOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseExponentialInOut(lua_State*) { autorelease(); }
    using engine::EaseExponentialInOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
