/*
 * Offers engine::EaseElasticIn to scripts, filling in a missing period while the arguments are
 * read so that the initialiser always passes both values to the engine.
 */
#include "src/ui/lua_EaseElasticIn.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseElasticIn, engine::EaseElasticIn, "EaseElasticIn")

Lunar<lua_EaseElasticIn>::RegType lua_EaseElasticIn::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseElasticIn),
    {"create", &lua_EaseElasticIn::create},
    {"initWithAction", &lua_EaseElasticIn::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseElasticIn> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseElasticIn", method, {1, 2});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    // The second argument is read before the action is tested, so numberArg sees it even when the
    // action is null.
    const float period = lua_gettop(L) == 2 ? numberArg(L, 2) : engine::tween::kElasticPeriod;
    if (!action) return {};
    // Action and period are captured by value, because both locals are gone when this runs.
    return [=](lua_EaseElasticIn* w) { w->initWithAction(action, period); };
}

} // namespace

int lua_EaseElasticIn::create(lua_State* L) {
    return createWrapper<lua_EaseElasticIn>(L, readInit(L, "create"));
}

int lua_EaseElasticIn::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
