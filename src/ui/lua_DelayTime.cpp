/*
 * Lets scripts set up, make or reverse a wait. readInit() checks the single argument and returns a
 * function that applies it, which initWithDuration() runs on this object and create() hands to
 * createWrapper().
 */
#include "src/ui/lua_DelayTime.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_DelayTime, engine::DelayTime, "DelayTime")

Lunar<lua_DelayTime>::RegType lua_DelayTime::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_DelayTime),
    {"initWithDuration", &lua_DelayTime::initWithDuration},
    {"create", &lua_DelayTime::create},
    {"reverse", &lua_DelayTime::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_DelayTime> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "DelayTime", method, {1});
    const float d = numberArg(L, 1);
    // The duration is captured by value because the function runs after readInit() has returned.
    return [=](lua_DelayTime* w) { w->initWithDuration(d); };
}

} // namespace

int lua_DelayTime::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_DelayTime::create(lua_State* L) {
    return createWrapper<lua_DelayTime>(L, readInit(L, "create"));
}

int lua_DelayTime::reverse(lua_State* L) {
    // A wait has no direction, so its reverse is a new one of equal length.
    auto* reversed = new lua_DelayTime();
    reversed->initWithDuration(getDuration());
    return pushNew(L, reversed);
}
