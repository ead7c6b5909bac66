/*
 * Wraps the engine's TransitionMoveInR for Lua scripts. Each way of initialising it reads the
 * stack into a local TransitionArgs, then goes through initFrom, so the engine call is written
 * once.
 */
#include "src/ui/lua_TransitionMoveInR.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionMoveInR::className[] = "TransitionMoveInR";

Lunar<lua_TransitionMoveInR>::RegType lua_TransitionMoveInR::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionMoveInR::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionMoveInR::lua_TransitionMoveInR(lua_State* L) {
    TransitionArgs a;
    // A failed read skips initFrom, leaving the object constructed but not initialised; the
    // constructor itself has no way to return that failure.
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionMoveInR::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionMoveInR::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionMoveInR::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionMoveInR::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionMoveInR>::push(L, this, false);
    return 1;
}

int lua_TransitionMoveInR::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
