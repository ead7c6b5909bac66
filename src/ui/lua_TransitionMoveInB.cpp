/*
 * Exposes the engine's TransitionMoveInB to Lua. Script arguments are parsed into a
 * TransitionArgs, and both the constructor and initWithDuration rely on initFrom to start the
 * engine side from it.
 */
#include "src/ui/lua_TransitionMoveInB.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionMoveInB::className[] = "TransitionMoveInB";

Lunar<lua_TransitionMoveInB>::RegType lua_TransitionMoveInB::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionMoveInB::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionMoveInB::lua_TransitionMoveInB(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionMoveInB::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

// The two arguments select the engine's initWithDuration; the script method of the same name takes
// a lua_State and itself calls this one.
bool lua_TransitionMoveInB::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionMoveInB::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionMoveInB::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionMoveInB>::push(L, this, false);
    return 1;
}

int lua_TransitionMoveInB::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
