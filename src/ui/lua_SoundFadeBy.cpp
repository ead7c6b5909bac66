/*
 * Makes the relative volume fade available to scripts. The constructor, create and
 * initWithDuration take the same two or three arguments; create and reverse both build through
 * newFade, which returns an autoreleased action that is pushed to Lua straight away.
 */
#include "src/ui/lua_SoundFadeBy.h"

#include "src/binding/MethodEntries.h"
#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_ActionArguments.h"

const char lua_SoundFadeBy::className[] = "SoundFadeBy";

Lunar<lua_SoundFadeBy>::RegType lua_SoundFadeBy::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_SoundFadeBy),
    {"initWithDuration", &lua_SoundFadeBy::initWithDuration},
    {"create", &lua_SoundFadeBy::create},
    {"reverse", &lua_SoundFadeBy::reverse},
    {nullptr, nullptr},
};

namespace {
lua_SoundFadeBy* newFade(float duration, float delta, bool effects) {
    auto* action = new lua_SoundFadeBy();
    action->autorelease();
    action->initWithDuration(duration, delta, effects);
    return action;
}
} // namespace

// Zero arguments are allowed as well, leaving an object that the script initialises later.
void lua_SoundFadeBy::checkConstructorArguments(lua_State* L) {
    if (lua_gettop(L) != 0) checkActionArgumentRange(L, 2, 3, "SoundFadeBy");
}

lua_SoundFadeBy::lua_SoundFadeBy(lua_State* L) {
    if (lua_gettop(L) != 0) initWithDuration(L);
    autorelease();
}

// Supplies an object of this class when the caller brought none, so the base class fills in a
// lua_SoundFadeBy and the copy keeps its script methods. An object already in the zone is used
// instead.
engine::Object* lua_SoundFadeBy::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    local.object = zone && zone->object ? zone->object : new lua_SoundFadeBy();
    return SoundFadeBy::copyWithZone(&local);
}

int lua_SoundFadeBy::pushMeToLua(lua_State* L) {
    Lunar<lua_SoundFadeBy>::push(L, this, false);
    return 1;
}

int lua_SoundFadeBy::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_SoundFadeBy::initWithDuration(lua_State* L) {
    checkActionArgumentRange(L, 2, 3, "initWithDuration");
    // An absent third argument reads as false and selects the music; in Lua 0 is true, so passing
    // 0 selects the effects.
    initWithDuration(checkFloat(L, 1), checkFloat(L, 2), lua_toboolean(L, 3) != 0);
    return 0;
}

int lua_SoundFadeBy::create(lua_State* L) {
    checkActionArgumentRange(L, 2, 3, "create");
    const float duration = checkFloat(L, 1);
    return newFade(duration, checkFloat(L, 2), lua_toboolean(L, 3) != 0)->pushMeToLua(L);
}

// A fade of (2, 0.5, true) gives (2, -0.5, true).
int lua_SoundFadeBy::reverse(lua_State* L) {
    return newFade(m_fDuration, -m_fDelta, m_bEffects)->pushMeToLua(L);
}
