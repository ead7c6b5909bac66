/*
 * Exposes the engine's tint-to action to Lua. Creation and initialisation both read a duration and
 * three colour bytes through readInit, which returns a function to apply them, either to a new
 * object by way of createWrapper or to the existing one.
 */
#include "src/ui/lua_TintTo.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_TintTo, engine::TintTo, "TintTo")

Lunar<lua_TintTo>::RegType lua_TintTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_TintTo),
    {"initWithDuration", &lua_TintTo::initWithDuration},
    {"create", &lua_TintTo::create},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_TintTo> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "TintTo", method, {4});
    const float d = numberArg(L, 1);
    const uint8_t r = byteArg(L, 2);
    const uint8_t g = byteArg(L, 3);
    const uint8_t b = byteArg(L, 4);
    // Copies the values, because the function outlives this call's locals.
    return [=](lua_TintTo* w) { w->initWithDuration(d, r, g, b); };
}

} // namespace

int lua_TintTo::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_TintTo::create(lua_State* L) {
    return createWrapper<lua_TintTo>(L, readInit(L, "create"));
}
