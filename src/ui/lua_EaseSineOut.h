#pragma once

#include "engine/actions/EaseSine.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseSineOut: eases an action.
class lua_EaseSineOut : public engine::EaseSineOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseSineOut);

    lua_EaseSineOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseSineOut(lua_State*) { autorelease(); }
    using engine::EaseSineOut::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
