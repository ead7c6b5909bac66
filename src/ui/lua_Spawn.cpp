/*
 * Wraps the engine's spawn for scripts: create passes the whole Lua stack to createFolded, and
 * actionOneTwo_lua offers the same pairing to C++ callers.
 */
#include "src/ui/lua_Spawn.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_Spawn, engine::Spawn, "Spawn")

Lunar<lua_Spawn>::RegType lua_Spawn::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Spawn),
    {"create", &lua_Spawn::create},

    {nullptr, nullptr},
};

lua_Spawn* lua_Spawn::actionOneTwo_lua(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b) {
    return makeActionPair<lua_Spawn>(a, b);
}

int lua_Spawn::create(lua_State* L) {
    return createFolded<lua_Spawn>(L);
}
