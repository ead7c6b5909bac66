/*
 * Wraps the engine's TransitionSlideInL as a Lua class built from a duration and a scene.
 * readTransitionArgs checks and gathers the arguments, then initFrom passes them to the engine
 * initialiser.
 */
#include "src/ui/lua_TransitionSlideInL.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionSlideInL::className[] = "TransitionSlideInL";

Lunar<lua_TransitionSlideInL>::RegType lua_TransitionSlideInL::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionSlideInL::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionSlideInL::lua_TransitionSlideInL(lua_State* L) {
    TransitionArgs a;
    // The scene is required, so a missing one raises a Lua error, which does not return here.
    // Autorelease is therefore reached only after initFrom has run.
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionSlideInL::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionSlideInL::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionSlideInL::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionSlideInL::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionSlideInL>::push(L, this, false);
    return 1;
}

int lua_TransitionSlideInL::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
