/*
 * Binds engine::EaseBackInOut to Lua, with one argument reader shared by both script entry points,
 * so create and initWithAction accept the same single action.
 */
#include "src/ui/lua_EaseBackInOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseBackInOut, engine::EaseBackInOut, "EaseBackInOut")

Lunar<lua_EaseBackInOut>::RegType lua_EaseBackInOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseBackInOut),
    {"create", &lua_EaseBackInOut::create},
    {"initWithAction", &lua_EaseBackInOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseBackInOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseBackInOut", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    if (!action) return {};
    // The using-declaration in the class keeps the engine overload visible here; without it the
    // lua_State* method would hide it and this call would not compile.
    return [=](lua_EaseBackInOut* w) { w->initWithAction(action); };
}

} // namespace

int lua_EaseBackInOut::create(lua_State* L) {
    // The arguments are read before createWrapper is entered.
    return createWrapper<lua_EaseBackInOut>(L, readInit(L, "create"));
}

int lua_EaseBackInOut::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
