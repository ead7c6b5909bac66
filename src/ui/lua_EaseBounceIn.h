#pragma once

#include "engine/actions/EaseBounce.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseBounceIn: eases an action.
class lua_EaseBounceIn : public engine::EaseBounceIn {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseBounceIn);

    lua_EaseBounceIn() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseBounceIn(lua_State*) { autorelease(); }
    using engine::EaseBounceIn::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
