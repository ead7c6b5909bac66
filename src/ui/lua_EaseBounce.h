#pragma once

#include "engine/actions/EaseBounce.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseBounce: eases an action.
class lua_EaseBounce : public engine::EaseBounce {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseBounce);

    lua_EaseBounce() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseBounce(lua_State*) { autorelease(); }
    using engine::EaseBounce::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
