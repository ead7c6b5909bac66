/*
 * Lets Lua scripts make and initialise the engine's TransitionTurnOffTiles. A script's duration
 * and scene are taken from the stack by readTransitionArgs, and initFrom passes them on to the
 * engine. checkConstructorArguments runs the read alone, so bad arguments can be reported without
 * an object.
 */
#include "src/ui/lua_TransitionTurnOffTiles.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionTurnOffTiles::className[] = "TransitionTurnOffTiles";

Lunar<lua_TransitionTurnOffTiles>::RegType lua_TransitionTurnOffTiles::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionTurnOffTiles::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionTurnOffTiles::lua_TransitionTurnOffTiles(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionTurnOffTiles::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionTurnOffTiles::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionTurnOffTiles::initWithDuration(lua_State* L) {
    TransitionArgs a;
    // Exactly two arguments are accepted; another count is a script error even here, where a
    // missing scene merely skips the initialisation.
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionTurnOffTiles::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionTurnOffTiles>::push(L, this, false);
    return 1;
}

int lua_TransitionTurnOffTiles::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
