/*
 * Binds the engine's place action to Lua; create and the initialiser share one argument reader,
 * which turns two numbers into a deferred initialisation.
 */
#include "src/ui/lua_Place.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_Place, engine::Place, "Place")

Lunar<lua_Place>::RegType lua_Place::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Place),
    {"create", &lua_Place::create},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_Place> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "Place", method, {2});
    const float x = numberArg(L, 1);
    const float y = numberArg(L, 2);
    // Captured by value because the function runs after readInit has returned and x and y are
    // gone.
    return [=](lua_Place* w) { w->initWithPosition(engine::Point(x, y)); };
}

} // namespace

int lua_Place::create(lua_State* L) {
    return createWrapper<lua_Place>(L, readInit(L, "create"));
}
