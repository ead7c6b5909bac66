/*
 * Binds the engine's TransitionFlipAngular to Lua, with an orientation besides the duration and
 * scene. The constructor and initWithDuration read these into a TransitionArgs, and initFrom
 * converts the orientation before calling the engine.
 */
#include "src/ui/lua_TransitionFlipAngular.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionFlipAngular::className[] = "TransitionFlipAngular";

Lunar<lua_TransitionFlipAngular>::RegType lua_TransitionFlipAngular::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionFlipAngular::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionFlipAngular::lua_TransitionFlipAngular(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionFlipAngular::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a);
}

// Masking with 3 keeps the low two bits, so the cast sees only 0 to 3: a script value of 5 becomes
// 1, and 4 becomes 0.
bool lua_TransitionFlipAngular::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene,
                            static_cast<engine::TransitionOrientation>(a.orientation & 3));
}

int lua_TransitionFlipAngular::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionFlipAngular::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionFlipAngular>::push(L, this, false);
    return 1;
}

int lua_TransitionFlipAngular::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
