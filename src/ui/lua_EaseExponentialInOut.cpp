/*
 * Publishes engine::EaseExponentialInOut to scripts; creation and re-initialisation follow the
 * same path through readInit and part only at the object that is initialised.
 */
#include "src/ui/lua_EaseExponentialInOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseExponentialInOut, engine::EaseExponentialInOut, "EaseExponentialInOut")

Lunar<lua_EaseExponentialInOut>::RegType lua_EaseExponentialInOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseExponentialInOut),
    {"create", &lua_EaseExponentialInOut::create},
    {"initWithAction", &lua_EaseExponentialInOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseExponentialInOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseExponentialInOut", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    if (!action) return {};
    // Runs later on the wrapper passed as its parameter, so one function serves a freshly made
    // object as well as an existing one.
    return [=](lua_EaseExponentialInOut* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseExponentialInOut::create(lua_State* L) {
    // The literal names the calling script method for the argument count check inside readInit.
    return createWrapper<lua_EaseExponentialInOut>(L, readInit(L, "create"));
}

int lua_EaseExponentialInOut::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
