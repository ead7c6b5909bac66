/*
 * Exposes a blinking action to Lua: readInit reads the duration and blink count into a closure
 * that both create and initWithDuration use, and reverse makes a fresh wrapper with the same
 * settings.
 */
#include "src/ui/lua_Blink.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_Blink, engine::Blink, "Blink")

Lunar<lua_Blink>::RegType lua_Blink::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Blink),
    {"initWithDuration", &lua_Blink::initWithDuration},
    {"create", &lua_Blink::create},
    {"reverse", &lua_Blink::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_Blink> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "Blink", method, {2});
    const float d = numberArg(L, 1);
    const unsigned blinks = static_cast<unsigned>(integerArg(L, 2));
    return [=](lua_Blink* w) { w->initWithDuration(d, blinks); };
}

} // namespace

int lua_Blink::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_Blink::create(lua_State* L) {
    return createWrapper<lua_Blink>(L, readInit(L, "create"));
}

int lua_Blink::reverse(lua_State* L) {
    auto* reversed = new lua_Blink();
    // Blinking has no direction, so the reverse takes the values unchanged: 5 blinks in 2 seconds
    // stay 5 blinks in 2 seconds.
    reversed->initWithDuration(getDuration(), getTimes());
    return pushNew(L, reversed);
}
