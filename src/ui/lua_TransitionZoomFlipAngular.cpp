/*
 * Binds the engine's TransitionZoomFlipAngular to Lua, taking a duration, a scene and an optional
 * orientation. readTransitionArgs gathers them and initFrom converts the orientation for the
 * engine. The constructor demands a scene; the script method initWithDuration skips its work
 * without one.
 */
#include "src/ui/lua_TransitionZoomFlipAngular.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionZoomFlipAngular::className[] = "TransitionZoomFlipAngular";

Lunar<lua_TransitionZoomFlipAngular>::RegType lua_TransitionZoomFlipAngular::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionZoomFlipAngular::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionZoomFlipAngular::lua_TransitionZoomFlipAngular(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionZoomFlipAngular::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a);
}

bool lua_TransitionZoomFlipAngular::initFrom(const TransitionArgs& a) {
    // The mask keeps the two lowest bits, so a script's number lands in 0 to 3: 5 becomes 1 and -1
    // becomes 3. An omitted orientation is 0.
    return initWithDuration(a.duration, a.scene,
                            static_cast<engine::TransitionOrientation>(a.orientation & 3));
}

int lua_TransitionZoomFlipAngular::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionZoomFlipAngular::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionZoomFlipAngular>::push(L, this, false);
    return 1;
}

int lua_TransitionZoomFlipAngular::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
