/*
 * Lets Lua scripts create, set up and reverse a fade-in. create and initWithDuration share
 * readInit for their single duration, while reverse takes no arguments and builds the opposite
 * wrapper, lua_FadeOut.
 */
#include "src/ui/lua_FadeIn.h"

#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_FadeOut.h"

LUA_ACTION_WRAPPER_DEFINE(lua_FadeIn, engine::FadeIn, "FadeIn")

Lunar<lua_FadeIn>::RegType lua_FadeIn::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_FadeIn),
    {"initWithDuration", &lua_FadeIn::initWithDuration},
    {"create", &lua_FadeIn::create},
    {"reverse", &lua_FadeIn::reverse},
    {nullptr, nullptr},
};

namespace {

// The arguments of create and of the initialiser.
WrapperInit<lua_FadeIn> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "FadeIn", method, {1});
    const float d = numberArg(L, 1);
    // Captured by value, because the closure runs after this function's locals are gone.
    return [=](lua_FadeIn* w) { w->initWithDuration(d); };
}

} // namespace

int lua_FadeIn::initWithDuration(lua_State* L) {
    if (auto init = readInit(L, "initWithDuration")) init(this);
    return 0;
}

int lua_FadeIn::create(lua_State* L) {
    return createWrapper<lua_FadeIn>(L, readInit(L, "create"));
}

int lua_FadeIn::reverse(lua_State* L) {
    auto* reversed = new lua_FadeOut();
    // The float argument selects the engine's overload, not the script method of the same name.
    reversed->initWithDuration(getDuration());
    return pushNew(L, reversed);
}
