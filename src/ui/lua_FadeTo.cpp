/*
 * Lets Lua scripts create and set up a fade to a given opacity. Both script methods take duration
 * and then opacity through readInit, which reads them before the engine initialiser runs.
 */
#include "src/ui/lua_FadeTo.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_FadeTo, engine::FadeTo, "FadeTo")

Lunar<lua_FadeTo>::RegType lua_FadeTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_FadeTo),
    {"initWithDuration", &lua_FadeTo::initWithDuration},
    {"create", &lua_FadeTo::create},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_FadeTo> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "FadeTo", method, {2});
    const float d = numberArg(L, 1);
    // Narrowed to a byte here, so the closure already holds the type the engine takes.
    const uint8_t opacity = byteArg(L, 2);
    return [=](lua_FadeTo* w) { w->initWithDuration(d, opacity); };
}

} // namespace

int lua_FadeTo::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_FadeTo::create(lua_State* L) {
    return createWrapper<lua_FadeTo>(L, readInit(L, "create"));
}
