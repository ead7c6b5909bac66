#pragma once

#include "engine/actions/EaseRate.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseIn: eases an action with a rate.
class lua_EaseIn : public engine::EaseIn {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseIn);

    lua_EaseIn() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseIn(lua_State*) { autorelease(); }
    using engine::EaseIn::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
