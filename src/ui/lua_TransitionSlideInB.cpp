/*
 * Makes TransitionSlideInB usable from Lua scripts. The constructor and the script method
 * initWithDuration both read the Lua stack with readTransitionArgs and end in initFrom, which
 * calls the engine's initialiser. checkConstructorArguments makes the constructor's read without
 * creating an object.
 */
#include "src/ui/lua_TransitionSlideInB.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionSlideInB::className[] = "TransitionSlideInB";

Lunar<lua_TransitionSlideInB>::RegType lua_TransitionSlideInB::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionSlideInB::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionSlideInB::lua_TransitionSlideInB(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionSlideInB::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionSlideInB::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionSlideInB::initWithDuration(lua_State* L) {
    TransitionArgs a;
    // A missing scene gives false here instead of a script error, so initFrom is skipped and the
    // transition stays as it was.
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionSlideInB::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionSlideInB>::push(L, this, false);
    return 1;
}

int lua_TransitionSlideInB::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
