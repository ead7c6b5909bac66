/*
 * Exposes the engine's TransitionFadeBL to Lua scripts. The constructor and the script method
 * initWithDuration share one path: readTransitionArgs fills a TransitionArgs, and initFrom passes
 * its duration and scene to the engine.
 */
#include "src/ui/lua_TransitionFadeBL.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionFadeBL::className[] = "TransitionFadeBL";

Lunar<lua_TransitionFadeBL>::RegType lua_TransitionFadeBL::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionFadeBL::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionFadeBL::lua_TransitionFadeBL(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    // Runs even when the arguments were rejected, so an object that was never initialised is still
    // handed to the autorelease pool.
    autorelease();
}

void lua_TransitionFadeBL::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionFadeBL::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionFadeBL::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionFadeBL::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionFadeBL>::push(L, this, false);
    return 1;
}

int lua_TransitionFadeBL::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
