/*
 * Connects the engine's TransitionSlideInT with Lua scripts. The method table names what a script
 * may call, readTransitionArgs turns the Lua stack into a duration and a scene, and initFrom gives
 * both to the engine, for the constructor as well as for initWithDuration.
 */
#include "src/ui/lua_TransitionSlideInT.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionSlideInT::className[] = "TransitionSlideInT";

Lunar<lua_TransitionSlideInT>::RegType lua_TransitionSlideInT::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionSlideInT::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionSlideInT::lua_TransitionSlideInT(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionSlideInT::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionSlideInT::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionSlideInT::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    // Zero results go back to Lua, so the script is not told whether the initialisation took
    // place.
    return 0;
}

int lua_TransitionSlideInT::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionSlideInT>::push(L, this, false);
    return 1;
}

int lua_TransitionSlideInT::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
