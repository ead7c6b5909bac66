#pragma once

#include "engine/actions/EaseBack.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseBackOut: eases an action.
class lua_EaseBackOut : public engine::EaseBackOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseBackOut);

    lua_EaseBackOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseBackOut(lua_State*) { autorelease(); }
    using engine::EaseBackOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
