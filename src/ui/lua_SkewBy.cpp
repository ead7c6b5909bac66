/*
 * Wraps the engine's relative skew for scripts. create and initWithDuration share readInit, which
 * reads the arguments into a callable that is later applied to a new or an existing object.
 */
#include "src/ui/lua_SkewBy.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_SkewBy, engine::SkewBy, "SkewBy")

Lunar<lua_SkewBy>::RegType lua_SkewBy::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_SkewBy),
    {"initWithDuration", &lua_SkewBy::initWithDuration},
    {"create", &lua_SkewBy::create},
    {"reverse", &lua_SkewBy::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_SkewBy> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "SkewBy", method, {3});
    const float d = numberArg(L, 1);
    const float sx = numberArg(L, 2);
    const float sy = numberArg(L, 3);
    // Captures the three floats by value, so the callable no longer needs the Lua stack or these
    // locals when it runs.
    return [=](lua_SkewBy* w) { w->initWithDuration(d, sx, sy); };
}

} // namespace

int lua_SkewBy::initWithDuration(lua_State* L) {
    // An empty callable leaves the object as it was.
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_SkewBy::create(lua_State* L) {
    return createWrapper<lua_SkewBy>(L, readInit(L, "create"));
}

// Negates both angles and keeps the duration: (2, 30, -10) becomes (2, -30, 10). This action stays
// unchanged.
int lua_SkewBy::reverse(lua_State* L) {
    auto* reversed = new lua_SkewBy();
    reversed->initWithDuration(getDuration(), -getSkewX(), -getSkewY());
    return pushNew(L, reversed);
}
