/*
 * Offers the engine's TransitionFlipY as a Lua class that takes an orientation. Constructor and
 * initWithDuration each read the Lua stack into a fresh TransitionArgs and share initFrom for the
 * engine call.
 */
#include "src/ui/lua_TransitionFlipY.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionFlipY::className[] = "TransitionFlipY";

Lunar<lua_TransitionFlipY>::RegType lua_TransitionFlipY::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionFlipY::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionFlipY::lua_TransitionFlipY(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a)) initFrom(a);
    autorelease();
}

// Must use the same argument kind as the constructor, here Oriented; otherwise this check and the
// real construction could disagree about what a script may pass.
void lua_TransitionFlipY::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a);
}

bool lua_TransitionFlipY::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene,
                            static_cast<engine::TransitionOrientation>(a.orientation & 3));
}

int lua_TransitionFlipY::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionFlipY::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionFlipY>::push(L, this, false);
    return 1;
}

int lua_TransitionFlipY::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
