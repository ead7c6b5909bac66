/*
 * Binds the scale action with an absolute end scale to Lua, with the arguments of create and of
 * the initialiser read by the same helper.
 */
#include "src/ui/lua_ScaleTo.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_ScaleTo, engine::ScaleTo, "ScaleTo")

Lunar<lua_ScaleTo>::RegType lua_ScaleTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_ScaleTo),
    {"initWithDuration", &lua_ScaleTo::initWithDuration},
    {"create", &lua_ScaleTo::create},
    {"reverse", &lua_ScaleTo::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_ScaleTo> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "ScaleTo", method, {2, 3});
    const float d = numberArg(L, 1), sx = numberArg(L, 2);
    // The stack height decides: with exactly three arguments y is read on its own, otherwise (0.5,
    // 3) means 3 on both axes.
    const float sy = lua_gettop(L) == 3 ? numberArg(L, 3) : sx;
    // The numbers are captured by value, so the closure stays valid however the Lua stack changes
    // before it runs.
    return [=](lua_ScaleTo* w) { w->initWithDuration(d, sx, sy); };
}

} // namespace

int lua_ScaleTo::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_ScaleTo::create(lua_State* L) {
    return createWrapper<lua_ScaleTo>(L, readInit(L, "create"));
}

int lua_ScaleTo::reverse(lua_State* L) {
    auto* reversed = new lua_ScaleTo();
    reversed->initWithDuration(getDuration(), getEndScaleX() != 0 ? 1 / getEndScaleX() : 0,
                               getEndScaleY() != 0 ? 1 / getEndScaleY() : 0);
    return pushNew(L, reversed);
}
