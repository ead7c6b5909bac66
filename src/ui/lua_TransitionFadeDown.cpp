/*
 * Makes the engine's TransitionFadeDown available as a Lua class. Script arguments are read into a
 * TransitionArgs first, and the engine's own initialiser runs through initFrom only if that
 * reading succeeds.
 */
#include "src/ui/lua_TransitionFadeDown.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionFadeDown::className[] = "TransitionFadeDown";

Lunar<lua_TransitionFadeDown>::RegType lua_TransitionFadeDown::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionFadeDown::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionFadeDown::lua_TransitionFadeDown(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionFadeDown::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionFadeDown::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

// Returns no values to Lua, and the result of initFrom is dropped, so a script cannot tell from
// this call whether initialising worked.
int lua_TransitionFadeDown::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionFadeDown::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionFadeDown>::push(L, this, false);
    return 1;
}

int lua_TransitionFadeDown::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
