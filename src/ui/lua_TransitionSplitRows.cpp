/*
 * Registers TransitionSplitRows as a class that Lua can construct and initialise. Both ways pass
 * through readTransitionArgs and then initFrom, but the constructor raises a script error for a
 * missing scene where initWithDuration quietly does nothing.
 */
#include "src/ui/lua_TransitionSplitRows.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionSplitRows::className[] = "TransitionSplitRows";

Lunar<lua_TransitionSplitRows>::RegType lua_TransitionSplitRows::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionSplitRows::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionSplitRows::lua_TransitionSplitRows(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionSplitRows::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionSplitRows::initFrom(const TransitionArgs& a) {
    // The argument types choose the engine's initWithDuration, not the script method of the same
    // name, so this call does not come back through the Lua stack.
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionSplitRows::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionSplitRows::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionSplitRows>::push(L, this, false);
    return 1;
}

int lua_TransitionSplitRows::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
