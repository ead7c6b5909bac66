/*
 * Binds the engine's TransitionShrinkGrow to Lua. Script arguments go through readTransitionArgs
 * into a TransitionArgs, and initFrom hands its duration and scene to the engine. The constructor
 * insists on a scene, while the script method initWithDuration leaves the object alone without
 * one.
 */
#include "src/ui/lua_TransitionShrinkGrow.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionShrinkGrow::className[] = "TransitionShrinkGrow";

Lunar<lua_TransitionShrinkGrow>::RegType lua_TransitionShrinkGrow::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionShrinkGrow::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionShrinkGrow::lua_TransitionShrinkGrow(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionShrinkGrow::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionShrinkGrow::initFrom(const TransitionArgs& a) {
    // Two arguments select the engine's overload, which the wrapper macro's using declaration
    // keeps visible beside the one taking a lua_State.
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionShrinkGrow::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionShrinkGrow::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionShrinkGrow>::push(L, this, false);
    return 1;
}

int lua_TransitionShrinkGrow::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
