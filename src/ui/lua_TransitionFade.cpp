/*
 * Lets Lua scripts create or initialise the engine's fade transition, with an optional colour.
 * Arguments go from the Lua stack through readTransitionArgs into a TransitionArgs, from which
 * initFrom picks the engine overload.
 */
#include "src/ui/lua_TransitionFade.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionFade::className[] = "TransitionFade";

Lunar<lua_TransitionFade>::RegType lua_TransitionFade::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionFade::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionFade::lua_TransitionFade(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Coloured, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionFade::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Coloured, true, a);
}

bool lua_TransitionFade::initFrom(const TransitionArgs& a) {
    // When the script gave no colour, the shorter overload leaves the choice to the engine;
    // a.color is passed on only if hasColor says it was read.
    return a.hasColor ? initWithDuration(a.duration, a.scene, a.color)
                      : initWithDuration(a.duration, a.scene);
}

int lua_TransitionFade::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Coloured, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionFade::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionFade>::push(L, this, false);
    return 1;
}

int lua_TransitionFade::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
