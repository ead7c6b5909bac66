#pragma once

#include "engine/actions/EaseBounce.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseBounceInOut: eases an action.
class lua_EaseBounceInOut : public engine::EaseBounceInOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseBounceInOut);

    lua_EaseBounceInOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseBounceInOut(lua_State*) { autorelease(); }
    using engine::EaseBounceInOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
