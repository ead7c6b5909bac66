/*
 * Lets Lua scripts build the engine's TransitionFlipX with a chosen orientation. Parsed arguments
 * travel in a TransitionArgs from readTransitionArgs to initFrom, which is skipped when parsing
 * fails.
 */
#include "src/ui/lua_TransitionFlipX.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionFlipX::className[] = "TransitionFlipX";

Lunar<lua_TransitionFlipX>::RegType lua_TransitionFlipX::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionFlipX::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionFlipX::lua_TransitionFlipX(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionFlipX::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a);
}

// The orientation wraps rather than being rejected: the mask turns 6 into 2, so out-of-range
// numbers still give a value from 0 to 3.
bool lua_TransitionFlipX::initFrom(const TransitionArgs& a) {
    return initWithDuration(a.duration, a.scene,
                            static_cast<engine::TransitionOrientation>(a.orientation & 3));
}

int lua_TransitionFlipX::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionFlipX::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionFlipX>::push(L, this, false);
    return 1;
}

int lua_TransitionFlipX::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
