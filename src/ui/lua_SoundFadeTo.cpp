/*
 * Makes the fade to a set volume available to scripts. Arguments are checked and read first, then
 * newFade builds the autoreleased action that create and reverse push. Unlike the other methods,
 * reverse depends on whether the action has already run.
 */
#include "src/ui/lua_SoundFadeTo.h"

#include "src/binding/MethodEntries.h"
#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_ActionArguments.h"

const char lua_SoundFadeTo::className[] = "SoundFadeTo";

Lunar<lua_SoundFadeTo>::RegType lua_SoundFadeTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_SoundFadeTo),
    {"initWithDuration", &lua_SoundFadeTo::initWithDuration},
    {"create", &lua_SoundFadeTo::create},
    {"reverse", &lua_SoundFadeTo::reverse},
    {nullptr, nullptr},
};

namespace {
lua_SoundFadeTo* newFade(float duration, float volume, bool effects) {
    auto* action = new lua_SoundFadeTo();
    action->autorelease();
    action->initWithDuration(duration, volume, effects);
    return action;
}
} // namespace

void lua_SoundFadeTo::checkConstructorArguments(lua_State* L) {
    if (lua_gettop(L) != 0) checkActionArgumentRange(L, 2, 3, "SoundFadeTo");
}

// With arguments it goes through the script initialiser, which checks their count itself; without
// any, the fade values stay at their defaults.
lua_SoundFadeTo::lua_SoundFadeTo(lua_State* L) {
    if (lua_gettop(L) != 0) initWithDuration(L);
    autorelease();
}

// The base class writes into whatever object the zone holds, so a lua_SoundFadeTo is put there
// unless a caller, such as a derived class, already supplied one.
engine::Object* lua_SoundFadeTo::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    local.object = zone && zone->object ? zone->object : new lua_SoundFadeTo();
    return SoundFadeTo::copyWithZone(&local);
}

int lua_SoundFadeTo::pushMeToLua(lua_State* L) {
    Lunar<lua_SoundFadeTo>::push(L, this, false);
    return 1;
}

int lua_SoundFadeTo::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_SoundFadeTo::initWithDuration(lua_State* L) {
    checkActionArgumentRange(L, 2, 3, "initWithDuration");
    initWithDuration(checkFloat(L, 1), checkFloat(L, 2), lua_toboolean(L, 3) != 0);
    return 0;
}

int lua_SoundFadeTo::create(lua_State* L) {
    checkActionArgumentRange(L, 2, 3, "create");
    // Both numbers are read before newFade runs, so the action is created only once its arguments
    // are known.
    const float duration = checkFloat(L, 1);
    return newFade(duration, checkFloat(L, 2), lua_toboolean(L, 3) != 0)->pushMeToLua(L);
}

// Reads the start volume at the moment of the call: after a 3 second fade from 0.8 to 0.2, the
// result is a 3 second fade to 0.8.
int lua_SoundFadeTo::reverse(lua_State* L) {
    return newFade(m_fDuration, m_fStartVolume, m_bEffects)->pushMeToLua(L);
}
