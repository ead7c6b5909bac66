#pragma once

#include "engine/actions/Hide.h"
#include "src/ui/lua_ActionSupport.h"

// Script class Hide: hides its target at once.
class lua_Hide : public engine::Hide {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_Hide);

    lua_Hide() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_Hide(lua_State*) { autorelease(); }

    int reverse(lua_State* L);
    int create(lua_State* L);
};
