/*
 * Wraps engine::EaseElasticInOut for Lua, where create and initWithAction share a reader that
 * accepts an action alone or an action followed by a period.
 */
#include "src/ui/lua_EaseElasticInOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseElasticInOut, engine::EaseElasticInOut, "EaseElasticInOut")

Lunar<lua_EaseElasticInOut>::RegType lua_EaseElasticInOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseElasticInOut),
    {"create", &lua_EaseElasticInOut::create},
    {"initWithAction", &lua_EaseElasticInOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseElasticInOut> readInit(lua_State* L, const char* method) {
    // This list and the stack height test below belong together: a third allowed count would fall
    // through to the default period.
    requireArgCount(L, "EaseElasticInOut", method, {1, 2});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    const float period = lua_gettop(L) == 2 ? numberArg(L, 2) : engine::tween::kElasticPeriod;
    if (!action) return {};
    // The class's using-declaration makes this two-argument engine overload reachable beside the
    // script method.
    return [=](lua_EaseElasticInOut* w) { w->initWithAction(action, period); };
}

} // namespace

int lua_EaseElasticInOut::create(lua_State* L) {
    return createWrapper<lua_EaseElasticInOut>(L, readInit(L, "create"));
}

int lua_EaseElasticInOut::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
