#pragma once

#include "engine/actions/EaseExponential.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseExponentialIn: eases an action.
class lua_EaseExponentialIn : public engine::EaseExponentialIn {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseExponentialIn);

    lua_EaseExponentialIn() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseExponentialIn(lua_State*) { autorelease(); }
    using engine::EaseExponentialIn::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
