/*
 * Binds the relative move action to scripts. readInit turns the Lua arguments into a closure that
 * initialises an action; initWithDuration applies it to this object, create passes it on for a new
 * one.
 */
#include "src/ui/lua_MoveBy.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_MoveBy, engine::MoveBy, "MoveBy")

Lunar<lua_MoveBy>::RegType lua_MoveBy::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_MoveBy),
    {"initWithDuration", &lua_MoveBy::initWithDuration},
    {"create", &lua_MoveBy::create},
    {"reverse", &lua_MoveBy::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_MoveBy> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "MoveBy", method, {3});
    const float d = numberArg(L, 1);
    const float dx = numberArg(L, 2);
    const float dy = numberArg(L, 3);
    // Captures the numbers by value, because the closure runs after this function has returned.
    return [=](lua_MoveBy* w) { w->initWithDuration(d, engine::Point(dx, dy)); };
}

} // namespace

int lua_MoveBy::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_MoveBy::create(lua_State* L) {
    // The arguments are read before createWrapper is entered, so their checks come before any new
    // object.
    return createWrapper<lua_MoveBy>(L, readInit(L, "create"));
}

int lua_MoveBy::reverse(lua_State* L) {
    auto* reversed = new lua_MoveBy();
    // Same duration, negated delta: (30, -10) becomes (-30, 10). This action stays unchanged.
    reversed->initWithDuration(getDuration(), engine::Point(-getPositionDelta().x, -getPositionDelta().y));
    return pushNew(L, reversed);
}
