/*
 * Lets Lua scripts create an instant hide action or get its opposite, a new lua_Show; neither
 * method reads arguments or copies state from this object.
 */
#include "src/ui/lua_Hide.h"

#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_Show.h"

LUA_ACTION_WRAPPER_DEFINE(lua_Hide, engine::Hide, "Hide")

Lunar<lua_Hide>::RegType lua_Hide::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Hide),
    {"reverse", &lua_Hide::reverse},
    {"create", &lua_Hide::create},
    {nullptr, nullptr},
};

int lua_Hide::reverse(lua_State* L) {
    return pushNew(L, new lua_Show());
}

int lua_Hide::create(lua_State* L) {
    return pushNew(L, new lua_Hide());
}
