/*
 * Connects engine::EaseOut to Lua through a shared reader that packs the action and its rate into
 * a function for a new or an existing wrapper.
 */
#include "src/ui/lua_EaseOut.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_EaseOut, engine::EaseOut, "EaseOut")

Lunar<lua_EaseOut>::RegType lua_EaseOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_EaseOut),
    {"create", &lua_EaseOut::create},
    {"initWithAction", &lua_EaseOut::initWithAction},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_EaseOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "EaseOut", method, {2});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    // Held as a float, so a Lua number loses any precision beyond that.
    const float rate = numberArg(L, 2);
    if (!action) return {};
    return [=](lua_EaseOut* w) { w->initWithAction(action, rate); };
}

} // namespace

int lua_EaseOut::create(lua_State* L) {
    // Reading finishes first, so createWrapper receives a complete initialiser or an empty one.
    return createWrapper<lua_EaseOut>(L, readInit(L, "create"));
}

int lua_EaseOut::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}
