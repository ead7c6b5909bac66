/*
 * Wraps the engine's TransitionFadeTR as a class that Lua scripts can construct. Construction and
 * later initialising both parse script arguments into a TransitionArgs and meet in initFrom, which
 * calls the engine.
 */
#include "src/ui/lua_TransitionFadeTR.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionFadeTR::className[] = "TransitionFadeTR";

Lunar<lua_TransitionFadeTR>::RegType lua_TransitionFadeTR::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionFadeTR::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionFadeTR::lua_TransitionFadeTR(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionFadeTR::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionFadeTR::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionFadeTR::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionFadeTR::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionFadeTR>::push(L, this, false);
    return 1;
}

// Light userdata is a bare pointer that Lua does not manage, so holding this value does not keep
// the transition alive.
int lua_TransitionFadeTR::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
