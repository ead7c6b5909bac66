/*
 * Gives Lua scripts the engine's TransitionFadeUp. A duration and a scene are read from the Lua
 * stack into a TransitionArgs, then initFrom forwards them to the engine, both at construction and
 * through initWithDuration.
 */
#include "src/ui/lua_TransitionFadeUp.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionFadeUp::className[] = "TransitionFadeUp";

// The null pair marks the end of the table, so new script methods must be added above it.
Lunar<lua_TransitionFadeUp>::RegType lua_TransitionFadeUp::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionFadeUp::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionFadeUp::lua_TransitionFadeUp(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionFadeUp::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionFadeUp::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionFadeUp::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionFadeUp::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionFadeUp>::push(L, this, false);
    return 1;
}

int lua_TransitionFadeUp::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
