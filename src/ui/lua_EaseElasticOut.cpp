/*
 * Gives Lua access to engine::EaseElasticOut: the stack is read once into an action and a period,
 * then applied through a function to the chosen wrapper.
 */
#include "src/ui/lua_EaseElasticOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseElasticOut, engine::EaseElasticOut, "EaseElasticOut")

Lunar<lua_EaseElasticOut>::RegType lua_EaseElasticOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseElasticOut),
    {"create", &lua_EaseElasticOut::create},
    {"initWithAction", &lua_EaseElasticOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseElasticOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseElasticOut", method, {1, 2});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    // A script call with 0.4 as second argument yields 0.4; with the action alone the engine's
    // constant is used.
    const float period = lua_gettop(L) == 2 ? numberArg(L, 2) : engine::tween::kElasticPeriod;
    if (!action) return {};
    return [=](lua_EaseElasticOut* w) { w->initWithAction(action, period); };
}

} // namespace

int lua_EaseElasticOut::create(lua_State* L) {
    return createWrapper<lua_EaseElasticOut>(L, readInit(L, "create"));
}

int lua_EaseElasticOut::initWithAction(lua_State* L) {
    // When the action is null the object keeps its present state, even if a period was given.
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
