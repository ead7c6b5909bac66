/*
 * Offers the engine's TransitionZoomFlipX to Lua scripts. Constructor and script method both read
 * duration, scene and optional orientation through readTransitionArgs and finish in initFrom,
 * which calls the engine initialiser.
 */
#include "src/ui/lua_TransitionZoomFlipX.h"

#include "src/binding/ObjectEntries.h"

const char lua_TransitionZoomFlipX::className[] = "TransitionZoomFlipX";

Lunar<lua_TransitionZoomFlipX>::RegType lua_TransitionZoomFlipX::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_TransitionZoomFlipX::initWithDuration},
    {nullptr, nullptr},
};

lua_TransitionZoomFlipX::lua_TransitionZoomFlipX(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a)) initFrom(a);
    autorelease();
}

void lua_TransitionZoomFlipX::checkConstructorArguments(lua_State* L) {
    TransitionArgs a;
    readTransitionArgs(L, className, TransitionArgKind::Oriented, true, a);
}

bool lua_TransitionZoomFlipX::initFrom(const TransitionArgs& a) {
    // Whatever integer the script gave, only its low two bits reach the engine's enum: 4 wraps to
    // 0 and 6 to 2. With two script arguments the default 0 is used.
    return initWithDuration(a.duration, a.scene,
                            static_cast<engine::TransitionOrientation>(a.orientation & 3));
}

int lua_TransitionZoomFlipX::initWithDuration(lua_State* L) {
    TransitionArgs a;
    if (readTransitionArgs(L, className, TransitionArgKind::Oriented, false, a)) initFrom(a);
    return 0;
}

int lua_TransitionZoomFlipX::pushMeToLua(lua_State* L) {
    Lunar<lua_TransitionZoomFlipX>::push(L, this, false);
    return 1;
}

int lua_TransitionZoomFlipX::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}
