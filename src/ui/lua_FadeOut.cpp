/*
 * Lets Lua scripts create, set up and reverse a fade-out. The duration reaches the engine through
 * the closure from readInit, or straight from this object when reverse builds a lua_FadeIn.
 */
#include "src/ui/lua_FadeOut.h"

#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_FadeIn.h"

LUA_ACTION_WRAPPER_DEFINE(lua_FadeOut, engine::FadeOut, "FadeOut")

Lunar<lua_FadeOut>::RegType lua_FadeOut::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_FadeOut),
    {"initWithDuration", &lua_FadeOut::initWithDuration},
    {"create", &lua_FadeOut::create},
    {"reverse", &lua_FadeOut::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_FadeOut> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "FadeOut", method, {1});
    const float d = numberArg(L, 1);
    return [=](lua_FadeOut* w) { w->initWithDuration(d); };
}

} // namespace

int lua_FadeOut::initWithDuration(lua_State* L) {
    // readInit has no empty result here, so the initialiser runs whenever the arguments were read.
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_FadeOut::create(lua_State* L) {
    return createWrapper<lua_FadeOut>(L, readInit(L, "create"));
}

int lua_FadeOut::reverse(lua_State* L) {
    auto* reversed = new lua_FadeIn();
    // Only the duration carries over; the direction of the fade comes from the class.
    reversed->initWithDuration(getDuration());
    return pushNew(L, reversed);
}
