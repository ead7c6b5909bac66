/*
 * Binds engine::EaseIn to Lua, reading an action and a mandatory rate into an initialiser that
 * create and initWithAction both use.
 */
#include "src/ui/lua_EaseIn.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseIn, engine::EaseIn, "EaseIn")

Lunar<lua_EaseIn>::RegType lua_EaseIn::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseIn),
    {"create", &lua_EaseIn::create},
    {"initWithAction", &lua_EaseIn::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseIn> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseIn", method, {2});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    // Read before the null test, so the rate argument goes through numberArg even when there is no
    // action.
    const float rate = numberArg(L, 2);
    if (!action) return {};
    // The rate is passed on as given; no range is enforced here.
    return [=](lua_EaseIn* w) { w->initWithAction(action, rate); };
}

} // namespace

int lua_EaseIn::create(lua_State* L) {
    return createWrapper<lua_EaseIn>(L, readInit(L, "create"));
}

int lua_EaseIn::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
