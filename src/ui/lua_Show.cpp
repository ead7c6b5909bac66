/*
 * Gives scripts the engine's show action, with lua_Hide as its reverse; both methods take no
 * script arguments and hand a fresh object to pushNew.
 */
#include "src/ui/lua_Show.h"

#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_Hide.h"

LUA_ACTION_WRAPPER_DEFINE(lua_Show, engine::Show, "Show")

Lunar<lua_Show>::RegType lua_Show::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Show),
    {"reverse", &lua_Show::reverse},
    {"create", &lua_Show::create},
    {nullptr, nullptr},
};

int lua_Show::reverse(lua_State* L) {
    return pushNew(L, new lua_Hide());
}

int lua_Show::create(lua_State* L) {
    return pushNew(L, new lua_Show());
}
