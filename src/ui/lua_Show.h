#pragma once

#include "engine/actions/Show.h"
#include "src/ui/lua_ActionSupport.h"

// Script class Show: shows its target at once.
class lua_Show : public engine::Show {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_Show);

    lua_Show() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_Show(lua_State*) { autorelease(); }

    int reverse(lua_State* L);
    int create(lua_State* L);
};
