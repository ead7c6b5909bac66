#include "src/ui/lua_RotateTo.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_RotateTo, engine::RotateTo, "RotateTo")

Lunar<lua_RotateTo>::RegType lua_RotateTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_RotateTo),
    {"initWithDuration", &lua_RotateTo::initWithDuration},
    {"create", &lua_RotateTo::create},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_RotateTo> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "RotateTo", method, {2});
    const float d = numberArg(L, 1);
    const float angle = numberArg(L, 2);
    return [=](lua_RotateTo* w) { w->initWithDuration(d, angle); };
}

} // namespace

int lua_RotateTo::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_RotateTo::create(lua_State* L) {
    return createWrapper<lua_RotateTo>(L, readInit(L, "create"));
}
