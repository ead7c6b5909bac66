/*
 * Binds a relative scale action to Lua. readInit checks and reads the arguments in one place and
 * returns a closure, which the initialiser runs on this object and create hands to createWrapper.
 */
#include "src/ui/lua_ScaleBy.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_ScaleBy, engine::ScaleBy, "ScaleBy")

Lunar<lua_ScaleBy>::RegType lua_ScaleBy::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_ScaleBy),
    {"initWithDuration", &lua_ScaleBy::initWithDuration},
    {"create", &lua_ScaleBy::create},
    {"reverse", &lua_ScaleBy::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_ScaleBy> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "ScaleBy", method, {2, 3});
    const float d = numberArg(L, 1), sx = numberArg(L, 2);
    // Without a third argument y follows x: (1, 2) uses 2 on both axes, (1, 2, 0.5) uses 0.5 on y.
    const float sy = lua_gettop(L) == 3 ? numberArg(L, 3) : sx;
    return [=](lua_ScaleBy* w) { w->initWithDuration(d, sx, sy); };
}

} // namespace

int lua_ScaleBy::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_ScaleBy::create(lua_State* L) {
    return createWrapper<lua_ScaleBy>(L, readInit(L, "create"));
}

int lua_ScaleBy::reverse(lua_State* L) {
    auto* reversed = new lua_ScaleBy();
    // The reciprocal undoes the factor, 2 becoming 0.5; a zero has none and stays 0.
    reversed->initWithDuration(getDuration(), getEndScaleX() != 0 ? 1 / getEndScaleX() : 0,
                               getEndScaleY() != 0 ? 1 / getEndScaleY() : 0);
    return pushNew(L, reversed);
}
