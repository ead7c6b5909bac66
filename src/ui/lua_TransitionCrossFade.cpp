/*
 * Binds the engine's cross-fade transition to Lua under the name in className. Both ways in for a
 * script, the constructor and initWithDuration, parse the Lua stack into a TransitionArgs and hand
 * it to initFrom only when parsing succeeds.
 */
#include "src/ui/lua_TransitionCrossFade.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionCrossFade::className[] = "TransitionCrossFade";

Lunar<lua_TransitionCrossFade>::RegType lua_TransitionCrossFade::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionCrossFade::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionCrossFade::lua_TransitionCrossFade(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, true, a)) initFrom(a);
    autorelease();
}

// Parses with the same settings as the constructor and drops the result, so arguments can be
// tested without building a transition.
void lua_TransitionCrossFade::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Plain, true, a);
}

bool lua_TransitionCrossFade::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene);
}

int lua_TransitionCrossFade::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Plain, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionCrossFade::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionCrossFade>::push(L, this, false);
    return 1;
}

int lua_TransitionCrossFade::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
