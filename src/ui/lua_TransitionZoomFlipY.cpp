/*
 * Makes TransitionZoomFlipY a Lua class. The stack is read as two or three arguments, the third
 * being the orientation, and initFrom passes the result to the engine for both the constructor and
 * initWithDuration.
 */
#include "src/ui/lua_TransitionZoomFlipY.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionZoomFlipY::className[] = "TransitionZoomFlipY";

Lunar<lua_TransitionZoomFlipY>::RegType lua_TransitionZoomFlipY::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionZoomFlipY::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionZoomFlipY::lua_TransitionZoomFlipY(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionZoomFlipY::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a);
}

bool lua_TransitionZoomFlipY::initFrom(const TransitionArgs& a) {
    // Masking with 3 confines the orientation to 0 to 3 before the cast, so 7 arrives as 3. The
    // default 0 stands when the script leaves it out.
    return initWithDuration(a.duration, a.scene,
                            static_cast<engine::TransitionOrientation>(a.orientation & 3));
}

int lua_TransitionZoomFlipY::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionZoomFlipY::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionZoomFlipY>::push(L, this, false);
    return 1;
}

int lua_TransitionZoomFlipY::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
