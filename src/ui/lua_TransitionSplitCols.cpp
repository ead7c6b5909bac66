/*
 * Gives Lua scripts the engine's TransitionSplitCols. Its arguments, a duration and a scene, are
 * read by readTransitionArgs and applied by initFrom, whether they come with the constructor or
 * with a script call to initWithDuration.
 */
#include "src/ui/lua_TransitionSplitCols.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionSplitCols::className[] = "TransitionSplitCols";

Lunar<lua_TransitionSplitCols>::RegType lua_TransitionSplitCols::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionSplitCols::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionSplitCols::lua_TransitionSplitCols(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionSplitCols::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionSplitCols::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionSplitCols::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionSplitCols::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionSplitCols>::push(L, this, false);
    return 1;
}

int lua_TransitionSplitCols::getObject(lua_State* L) {
    // Light userdata is a bare pointer: Lua does not own or collect the object through it, so
    // holding this value does not keep the transition alive.
    lua_pushlightuserdata(L, this);
    return 1;
}
