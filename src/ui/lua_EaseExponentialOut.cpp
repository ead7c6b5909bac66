/*
 * Binding of engine::EaseExponentialOut for Lua, built around a reader that returns work to be
 * done on a wrapper and not the wrapper itself.
 */
#include "src/ui/lua_EaseExponentialOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseExponentialOut, engine::EaseExponentialOut, "EaseExponentialOut")

Lunar<lua_EaseExponentialOut>::RegType lua_EaseExponentialOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseExponentialOut),
    {"create", &lua_EaseExponentialOut::create},
    {"initWithAction", &lua_EaseExponentialOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseExponentialOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseExponentialOut", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    // Tested before the lambda is built, so a non-empty initialiser always holds a non-null
    // action.
    if (!action) return {};
    return [=](lua_EaseExponentialOut* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseExponentialOut::create(lua_State* L) {
    return createWrapper<lua_EaseExponentialOut>(L, readInit(L, "create"));
}

int lua_EaseExponentialOut::initWithAction(lua_State* L) {
    // Applies the arguments to the object the script called; create, in contrast, leaves that
    // object alone.
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
