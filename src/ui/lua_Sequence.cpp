/*
 * Wraps the engine's sequence for scripts: create leaves argument reading and pairing to
 * createFolded, while reverse builds its pair through actionOneTwo_lua.
 */
#include "src/ui/lua_Sequence.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_Sequence, engine::Sequence, "Sequence")

Lunar<lua_Sequence>::RegType lua_Sequence::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Sequence),
    {"create", &lua_Sequence::create},
    {"reverse", &lua_Sequence::reverse},
    {nullptr, nullptr},
};

lua_Sequence* lua_Sequence::actionOneTwo_lua(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b) {
    return makeActionPair<lua_Sequence>(a, b);
}

int lua_Sequence::create(lua_State* L) {
    return createFolded<lua_Sequence>(L);
}

// Reverses both children and swaps them, so (a, b) becomes (b reversed, a reversed). A missing
// child is passed on as null, which yields no pair, and the script then gets nil.
int lua_Sequence::reverse(lua_State* L) {
    engine::FiniteTimeAction* one = getActionOne();
    engine::FiniteTimeAction* two = getActionTwo();
    engine::FiniteTimeAction* second = two ? two->reverse() : nullptr;
    engine::FiniteTimeAction* first = one ? one->reverse() : nullptr;
    lua_Sequence* reversed = actionOneTwo_lua(second, first);
    if (!reversed) {
        lua_pushnil(L);
        return 1;
    }
    return reversed->pushMeToLua(L);
}
