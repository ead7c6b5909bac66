#pragma once

#include "engine/actions/EaseBounce.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseBounceOut: eases an action.
class lua_EaseBounceOut : public engine::EaseBounceOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseBounceOut);

    lua_EaseBounceOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseBounceOut(lua_State*) { autorelease(); }
    using engine::EaseBounceOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
