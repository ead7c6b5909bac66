/*
 * Moves two floats between a vector and the Lua stack; Set leaves both unchanged unless exactly
 * two values are there.
 */
#include "src/scene/lua_b2Vec2.h"

#include <lua.hpp>

int lua_b2Vec2::Set(lua_State* L) {
    if (lua_gettop(L) != 2) return 0;
    x = static_cast<float>(lua_tonumber(L, 1));
    y = static_cast<float>(lua_tonumber(L, 2));
    return 0;
}

int lua_b2Vec2::Get(lua_State* L) {
    lua_pushnumber(L, x);
    lua_pushnumber(L, y);
    return 2;
}
