/*
 * Exposes TransitionSlideInR to Lua. Construction and later initialisation from a script share one
 * path: readTransitionArgs fills a TransitionArgs from the stack and initFrom forwards duration
 * and scene to the engine. Only construction treats a missing scene as an error.
 */
#include "src/ui/lua_TransitionSlideInR.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionSlideInR::className[] = "TransitionSlideInR";

Lunar<lua_TransitionSlideInR>::RegType lua_TransitionSlideInR::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionSlideInR::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionSlideInR::lua_TransitionSlideInR(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionSlideInR::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    // The kind and scene flag match the constructor's, so the same arguments raise the same script
    // errors; the values read are dropped.
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionSlideInR::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionSlideInR::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionSlideInR::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionSlideInR>::push(L, this, false);
    return 1;
}

int lua_TransitionSlideInR::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
