/*
 * Binds the engine's progress-to action to Lua, either as a new action from create or by
 * initialising an existing object with initWithDuration.
 */
#include "src/ui/lua_ProgressTo.h"

#include "src/binding/ObjectEntries.h"

const char lua_ProgressTo::className[] = "ProgressTo";

Lunar<lua_ProgressTo>::RegType lua_ProgressTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_ProgressTo::initWithDuration},
    {"create", &lua_ProgressTo::create},
    {nullptr, nullptr},
};

int lua_ProgressTo::pushMeToLua(lua_State* L) {
    Lunar<lua_ProgressTo>::push(L, this, false);
    return 1;
}

int lua_ProgressTo::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

engine::Object* lua_ProgressTo::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    // An object supplied by the caller is filled as it is; otherwise the copy is created here, so
    // that the engine does not choose its own class.
    local.object = zone && zone->object ? zone->object : new lua_ProgressTo();
    return engine::ProgressTo::copyWithZone(&local);
}

int lua_ProgressTo::initWithDuration(lua_State* L) {
    initWithDuration(static_cast<float>(luaL_checknumber(L, 1)), static_cast<float>(luaL_checknumber(L, 2)));
    return 0;
}

int lua_ProgressTo::create(lua_State* L) {
    const float duration = static_cast<float>(luaL_checknumber(L, 1));
    const float percent = static_cast<float>(luaL_checknumber(L, 2));
    // Made only after both numbers are read, since a bad argument leaves the function through a
    // Lua error.
    auto* action = new lua_ProgressTo();
    action->initWithDuration(duration, percent);
    action->pushMeToLua(L);
    action->autorelease();
    return 1;
}
