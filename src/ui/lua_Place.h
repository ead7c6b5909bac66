#pragma once

#include "engine/actions/Place.h"
#include "src/ui/lua_ActionSupport.h"

// Script class Place: puts its target at a position at once.
class lua_Place : public engine::Place {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_Place);

    lua_Place() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_Place(lua_State*) { autorelease(); }

    int create(lua_State* L);
};
