/*
 * Exposes the engine's tint-by action to Lua. create and the script form of initWithDuration share
 * readInit, which reads the arguments once and returns a function that applies them; the one
 * passes it to createWrapper, the other runs it on the existing object. reverse reads no arguments
 * and builds its action from the current duration and deltas.
 */
#include "src/ui/lua_TintBy.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_TintBy, engine::TintBy, "TintBy")

Lunar<lua_TintBy>::RegType lua_TintBy::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_TintBy),
    {"initWithDuration", &lua_TintBy::initWithDuration},
    {"create", &lua_TintBy::create},
    {"reverse", &lua_TintBy::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_TintBy> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "TintBy", method, {4});
    const float d = numberArg(L, 1);
    const uint8_t r = byteArg(L, 2);
    const uint8_t g = byteArg(L, 3);
    const uint8_t b = byteArg(L, 4);
    // Captured by value, since the function runs after readInit has returned. The four arguments
    // select the engine's overload, not the script method of the same name.
    return [=](lua_TintBy* w) { w->initWithDuration(d, r, g, b); };
}

} // namespace

int lua_TintBy::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_TintBy::create(lua_State* L) {
    return createWrapper<lua_TintBy>(L, readInit(L, "create"));
}

int lua_TintBy::reverse(lua_State* L) {
    auto* reversed = new lua_TintBy();
    // The duration stays and each delta changes sign, so a red delta of 40 becomes -40.
    reversed->initWithDuration(getDuration(), static_cast<int16_t>(-getDeltaR()),
                               static_cast<int16_t>(-getDeltaG()), static_cast<int16_t>(-getDeltaB()));
    return pushNew(L, reversed);
}
