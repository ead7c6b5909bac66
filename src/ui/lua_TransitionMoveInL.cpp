/*
 * Makes the engine's TransitionMoveInL constructible from Lua scripts. The duration and scene pass
 * from the Lua stack into a TransitionArgs and on to the engine through initFrom, which runs only
 * after successful parsing.
 */
#include "src/ui/lua_TransitionMoveInL.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionMoveInL::className[] = "TransitionMoveInL";

Lunar<lua_TransitionMoveInL>::RegType lua_TransitionMoveInL::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionMoveInL::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionMoveInL::lua_TransitionMoveInL(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionMoveInL::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionMoveInL::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

// Reads with false where the constructor passes true, because here the object already exists and
// the script is calling a method on it.
int lua_TransitionMoveInL::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionMoveInL::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionMoveInL>::push(L, this, false);
    return 1;
}

int lua_TransitionMoveInL::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
