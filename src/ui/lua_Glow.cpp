/*
 * Lets Lua scripts create, set up, copy and reverse a glow action. create and reverse both go
 * through newGlow, which returns an initialised, autoreleased object ready to be pushed.
 */
#include "src/ui/lua_Glow.h"

#include "src/binding/MethodEntries.h"
#include "src/binding/ObjectEntries.h"
#include "src/ui/lua_ActionArguments.h"

const char lua_Glow::className[] = "Glow";

Lunar<lua_Glow>::RegType lua_Glow::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Glow),
    {"initWithDuration", &lua_Glow::initWithDuration},
    {"create", &lua_Glow::create},
    {"reverse", &lua_Glow::reverse},
    {nullptr, nullptr},
};

namespace {
unsigned checkTimes(lua_State* L, int index) {
    const lua_Integer times = luaL_checkinteger(L, index);
    // Negative counts become 0, since a plain cast would wrap -1 to a huge unsigned value; 3 stays
    // 3.
    return times > 0 ? static_cast<unsigned>(times) : 0u;
}

lua_Glow* newGlow(float duration, unsigned times) {
    auto* action = new lua_Glow();
    action->initWithDuration(duration, times);
    action->autorelease();
    return action;
}
} // namespace

void lua_Glow::checkConstructorArguments(lua_State* L) {
    if (lua_gettop(L) != 0) checkActionArguments(L, 2, "Glow");
}

lua_Glow::lua_Glow(lua_State* L) {
    // Any other count leaves the object uninitialised; it is autoreleased either way.
    if (lua_gettop(L) == 2) initWithDuration(L);
    autorelease();
}

engine::Object* lua_Glow::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    // Supplying a lua_Glow makes the base fill in an object of the script class; an object already
    // in the zone is used instead.
    local.object = zone && zone->object ? zone->object : new lua_Glow();
    return Glow::copyWithZone(&local);
}

int lua_Glow::pushMeToLua(lua_State* L) {
    Lunar<lua_Glow>::push(L, this, false);
    return 1;
}

int lua_Glow::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

int lua_Glow::initWithDuration(lua_State* L) {
    checkActionArguments(L, 2, "initWithDuration");
    initWithDuration(checkFloat(L, 1), checkTimes(L, 2));
    return 0;
}

int lua_Glow::create(lua_State* L) {
    checkActionArguments(L, 2, "create");
    // Read into a local first, because C++ does not fix the order in which call arguments are
    // evaluated.
    const float duration = checkFloat(L, 1);
    return newGlow(duration, checkTimes(L, 2))->pushMeToLua(L);
}

int lua_Glow::reverse(lua_State* L) {
    // The reverse is a new glow with the same duration and times.
    return newGlow(m_fDuration, m_uTimes)->pushMeToLua(L);
}
