/*
 * Gives Lua scripts the engine's TransitionRotoZoom. The constructor and initWithDuration turn the
 * Lua stack into a TransitionArgs, and initFrom then passes the duration and scene to the engine.
 */
#include "src/ui/lua_TransitionRotoZoom.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionRotoZoom::className[] = "TransitionRotoZoom";

Lunar<lua_TransitionRotoZoom>::RegType lua_TransitionRotoZoom::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionRotoZoom::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionRotoZoom::lua_TransitionRotoZoom(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

// The parsed values are local and discarded, and initFrom is not called, so this check starts no
// transition whatever the script passed.
void lua_TransitionRotoZoom::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionRotoZoom::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionRotoZoom::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionRotoZoom::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionRotoZoom>::push(L, this, false);
    return 1;
}

int lua_TransitionRotoZoom::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
