#pragma once

#include "engine/actions/EaseBack.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseBackIn: eases an action.
class lua_EaseBackIn : public engine::EaseBackIn {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseBackIn);

    lua_EaseBackIn() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseBackIn(lua_State*) { autorelease(); }
    using engine::EaseBackIn::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
