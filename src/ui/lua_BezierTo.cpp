/*
 * Exposes a Bezier move to a given end point to Lua: readInit turns the script arguments into a
 * closure, which initWithDuration runs on this object and create hands to createWrapper, while
 * reverse fills a new wrapper from the stored configuration.
 */
#include "src/ui/lua_BezierTo.h"

#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_BezierSupport.h"

LUA_ACTION_WRAPPER_DEFINE(lua_BezierTo, engine::BezierTo, "BezierTo")

Lunar<lua_BezierTo>::RegType lua_BezierTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_BezierTo),
    {"initWithDuration", &lua_BezierTo::initWithDuration},
    {"create", &lua_BezierTo::create},
    {"reverse", &lua_BezierTo::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_BezierTo> readInit(lua_State* L, const char* method) {
    // Seven is the duration plus three points of two coordinates each, which bezierArg reads from
    // index 2 on.
    requireArgCount(L, "BezierTo", method, {7});
    const float d = numberArg(L, 1);
    const engine::BezierConfig config = bezierArg(L);
    return [=](lua_BezierTo* w) { w->initWithDuration(d, config); };
}

} // namespace

int lua_BezierTo::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_BezierTo::create(lua_State* L) {
    return createWrapper<lua_BezierTo>(L, readInit(L, "create"));
}

int lua_BezierTo::reverse(lua_State* L) {
    auto* reversed = new lua_BezierTo();
    reversed->initWithDuration(getDuration(), reversedBezier(getConfig()));
    return pushNew(L, reversed);
}
