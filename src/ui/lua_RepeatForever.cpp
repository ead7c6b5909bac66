#include "src/ui/lua_RepeatForever.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_RepeatForever, engine::RepeatForever, "RepeatForever")

Lunar<lua_RepeatForever>::RegType lua_RepeatForever::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_RepeatForever),
    {"initWithAction", &lua_RepeatForever::initWithAction},
    {"create", &lua_RepeatForever::create},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_RepeatForever> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "RepeatForever", method, {1});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    if (!action) return {};
    return [=](lua_RepeatForever* w) { w->initWithAction(action); };
}

} // namespace

int lua_RepeatForever::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}

int lua_RepeatForever::create(lua_State* L) {
    return createWrapper<lua_RepeatForever>(L, readInit(L, "create"));
}
