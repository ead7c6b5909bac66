/*
 * Ties engine::EaseExponentialIn to Lua, with readInit acting as the only place that touches the
 * script arguments and the two methods deciding where its result is applied.
 */
#include "src/ui/lua_EaseExponentialIn.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseExponentialIn, engine::EaseExponentialIn, "EaseExponentialIn")

Lunar<lua_EaseExponentialIn>::RegType lua_EaseExponentialIn::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseExponentialIn),
    {"create", &lua_EaseExponentialIn::create},
    {"initWithAction", &lua_EaseExponentialIn::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseExponentialIn> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseExponentialIn", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    // The empty value is the signal for no usable action, and the test in initWithAction relies on
    // it.
    if (!action) return {};
    return [=](lua_EaseExponentialIn* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseExponentialIn::create(lua_State* L) {
    return createWrapper<lua_EaseExponentialIn>(L, readInit(L, "create"));
}

int lua_EaseExponentialIn::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    // The count of Lua results is zero, so a script cannot tell from it whether initialisation
    // happened.
    return 0;
}
