#pragma once

#include "engine/actions/EaseSine.h"
#include "src/ui/lua_ActionSupport.h"

// Script class EaseSineIn: eases an action.
class lua_EaseSineIn : public engine::EaseSineIn {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_EaseSineIn);

    lua_EaseSineIn() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_EaseSineIn(lua_State*) { autorelease(); }
    using engine::EaseSineIn::initWithAction;

    int create(lua_State* L);
    int initWithAction(lua_State* L);
};
