/*
 * Exposes engine::EaseBackIn to Lua: readInit turns the script arguments into a deferred
 * initialiser, which create hands to createWrapper and initWithAction runs on the existing object.
 */
#include "src/ui/lua_EaseBackIn.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseBackIn, engine::EaseBackIn, "EaseBackIn")

Lunar<lua_EaseBackIn>::RegType lua_EaseBackIn::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseBackIn),
    {"create", &lua_EaseBackIn::create},
    {"initWithAction", &lua_EaseBackIn::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseBackIn> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseBackIn", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    // An empty initialiser marks a missing action; initWithAction tests for it and then leaves the
    // object untouched.
    if (!action) return {};
    return [=](lua_EaseBackIn* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseBackIn::create(lua_State* L) {
    return createWrapper<lua_EaseBackIn>(L, readInit(L, "create"));
}

int lua_EaseBackIn::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    // Zero results go back to Lua, whether or not the initialiser ran.
    return 0;
}
