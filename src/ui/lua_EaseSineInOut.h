#pragma once

#include "engine/actions/EaseSine.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseSineInOut: eases an action.
class lua_EaseSineInOut : public engine::EaseSineInOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseSineInOut);

    lua_EaseSineInOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseSineInOut(lua_State*) { autorelease(); }
    using engine::EaseSineInOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
