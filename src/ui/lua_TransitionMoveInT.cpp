/*
 * Binds the engine's TransitionMoveInT to Lua under the name in className. Arguments are read into
 * a TransitionArgs by the constructor or by initWithDuration, and initFrom hands them to the
 * engine.
 */
#include "src/ui/lua_TransitionMoveInT.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionMoveInT::className[] = "TransitionMoveInT";

Lunar<lua_TransitionMoveInT>::RegType lua_TransitionMoveInT::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionMoveInT::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionMoveInT::lua_TransitionMoveInT(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionMoveInT::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionMoveInT::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionMoveInT::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

// The returned 1 tells Lua that one value, the wrapped object, is on the stack; getObject gives
// the raw pointer instead.
int lua_TransitionMoveInT::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionMoveInT>::push(L, this, false);
    return 1;
}

int lua_TransitionMoveInT::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
