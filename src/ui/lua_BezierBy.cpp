/*
 * Exposes a relative Bezier move to Lua: create and initWithDuration share readInit, which checks
 * the argument count, reads the numbers and returns a closure that initialises the wrapper it is
 * given, while reverse builds a new wrapper from this one's duration and curve.
 */
#include "src/ui/lua_BezierBy.h"

#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_BezierSupport.h"

LUA_ACTION_WRAPPER_DEFINE(lua_BezierBy, engine::BezierBy, "BezierBy")

Lunar<lua_BezierBy>::RegType lua_BezierBy::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_BezierBy),
    {"initWithDuration", &lua_BezierBy::initWithDuration},
    {"create", &lua_BezierBy::create},
    {"reverse", &lua_BezierBy::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_BezierBy> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "BezierBy", method, {7});
    const float d = numberArg(L, 1);
    const engine::BezierConfig config = bezierArg(L);
    // Captures by value, since the closure runs after readInit has returned and its locals are
    // gone.
    return [=](lua_BezierBy* w) { w->initWithDuration(d, config); };
}

} // namespace

int lua_BezierBy::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_BezierBy::create(lua_State* L) {
    return createWrapper<lua_BezierBy>(L, readInit(L, "create"));
}

int lua_BezierBy::reverse(lua_State* L) {
    auto* reversed = new lua_BezierBy();
    reversed->initWithDuration(getDuration(), reversedBezier(getConfig()));
    return pushNew(L, reversed);
}
