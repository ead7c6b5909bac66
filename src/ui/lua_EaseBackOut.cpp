/*
 * Makes engine::EaseBackOut scriptable by splitting the work in two: readInit reads the Lua stack,
 * and the function it returns later initialises whichever wrapper it is given.
 */
#include "src/ui/lua_EaseBackOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseBackOut, engine::EaseBackOut, "EaseBackOut")

Lunar<lua_EaseBackOut>::RegType lua_EaseBackOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseBackOut),
    {"create", &lua_EaseBackOut::create},
    {"initWithAction", &lua_EaseBackOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseBackOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseBackOut", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    if (!action) return {};
    // Captures the action as a plain pointer and takes no reference itself, so the initialiser
    // should be run within the same script call.
    return [=](lua_EaseBackOut* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseBackOut::create(lua_State* L) {
    return createWrapper<lua_EaseBackOut>(L, readInit(L, "create"));
}

int lua_EaseBackOut::initWithAction(lua_State* L) {
    // Re-initialises this object in place; no new wrapper is made.
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
