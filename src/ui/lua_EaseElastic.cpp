/*
 * Binds engine::EaseElastic to Lua; readInit collects an action and an optional period, and the
 * resulting function initialises either a new wrapper or the current one.
 */
#include "src/ui/lua_EaseElastic.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseElastic, engine::EaseElastic, "EaseElastic")

Lunar<lua_EaseElastic>::RegType lua_EaseElastic::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseElastic),
    {"create", &lua_EaseElastic::create},
    {"initWithAction", &lua_EaseElastic::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseElastic> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseElastic", method, {1, 2});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    // The stack height picks the period: with (action) it is kElasticPeriod, with (action, 0.5) it
    // is 0.5.
    const float period = lua_gettop(L) == 2 ? numberArg(L, 2) : engine::tween::kElasticPeriod;
    if (!action) return {};
    return [=](lua_EaseElastic* w) { w->initWithAction(action, period); };
}

} // namespace

int lua_EaseElastic::create(lua_State* L) {
    return createWrapper<lua_EaseElastic>(L, readInit(L, "create"));
}

int lua_EaseElastic::initWithAction(lua_State* L) {
    // Leaving out the period here applies the default again; it does not keep the earlier value.
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
