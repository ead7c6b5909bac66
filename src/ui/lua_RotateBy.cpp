#include "src/ui/lua_RotateBy.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_RotateBy, engine::RotateBy, "RotateBy")

Lunar<lua_RotateBy>::RegType lua_RotateBy::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_RotateBy),
    {"initWithDuration", &lua_RotateBy::initWithDuration},
    {"create", &lua_RotateBy::create},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_RotateBy> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "RotateBy", method, {2});
    const float d = numberArg(L, 1);
    const float angle = numberArg(L, 2);
    return [=](lua_RotateBy* w) { w->initWithDuration(d, angle); };
}

} // namespace

int lua_RotateBy::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_RotateBy::create(lua_State* L) {
    return createWrapper<lua_RotateBy>(L, readInit(L, "create"));
}
