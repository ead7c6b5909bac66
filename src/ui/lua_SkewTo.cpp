/*
 * Wraps the engine's skew to given angles for scripts. Argument reading is kept apart from
 * applying, so create and initWithDuration accept the same three numbers.
 */
#include "src/ui/lua_SkewTo.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_SkewTo, engine::SkewTo, "SkewTo")

Lunar<lua_SkewTo>::RegType lua_SkewTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_SkewTo),
    {"initWithDuration", &lua_SkewTo::initWithDuration},
    {"create", &lua_SkewTo::create},
    {"reverse", &lua_SkewTo::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_SkewTo> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "SkewTo", method, {3});
    const float d = numberArg(L, 1);
    const float sx = numberArg(L, 2);
    const float sy = numberArg(L, 3);
    return [=](lua_SkewTo* w) { w->initWithDuration(d, sx, sy); };
}

} // namespace

int lua_SkewTo::initWithDuration(lua_State* L) {
    // The object is initialised only if readInit returned a callable that is not empty.
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_SkewTo::create(lua_State* L) {
    return createWrapper<lua_SkewTo>(L, readInit(L, "create"));
}

// Fills a separate object through the engine's three-float initialiser, leaving this action as it
// is.
int lua_SkewTo::reverse(lua_State* L) {
    auto* reversed = new lua_SkewTo();
    reversed->initWithDuration(getDuration(), -getSkewX(), -getSkewY());
    return pushNew(L, reversed);
}
