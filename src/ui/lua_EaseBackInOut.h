#pragma once

#include "engine/actions/EaseBack.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseBackInOut: eases an action.
class lua_EaseBackInOut : public engine::EaseBackInOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseBackInOut);

    lua_EaseBackInOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseBackInOut(lua_State*) { autorelease(); }
    using engine::EaseBackInOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
