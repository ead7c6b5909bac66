/*
 * Makes engine::EaseInOut available to scripts, which must supply both the action and the rate
 * whether they create an object or initialise one.
 */
#include "src/ui/lua_EaseInOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseInOut, engine::EaseInOut, "EaseInOut")

Lunar<lua_EaseInOut>::RegType lua_EaseInOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseInOut),
    {"create", &lua_EaseInOut::create},
    {"initWithAction", &lua_EaseInOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseInOut> readInit(lua_State* L, const char* method) {
    // There is no default rate, so two is the only count listed.
    requireArgCount(L, "EaseInOut", method, {2});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    const float rate = numberArg(L, 2);
    if (!action) return {};
    return [=](lua_EaseInOut* w) { w->initWithAction(action, rate); };
}

} // namespace

int lua_EaseInOut::create(lua_State* L) {
    return createWrapper<lua_EaseInOut>(L, readInit(L, "create"));
}

int lua_EaseInOut::initWithAction(lua_State* L) {
    // With a null action the rate is dropped as well, and the object stays as it was.
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
