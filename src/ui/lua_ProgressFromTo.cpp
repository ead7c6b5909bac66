/*
 * Binds the engine's from-to progress action to Lua: create builds and pushes a new action, and
 * initWithDuration sets up the one it is called on from the same three numbers.
 */
#include "src/ui/lua_ProgressFromTo.h"

#include "src/binding/ObjectEntries.h"

const char lua_ProgressFromTo::className[] = "ProgressFromTo";

Lunar<lua_ProgressFromTo>::RegType lua_ProgressFromTo::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    {"initWithDuration", &lua_ProgressFromTo::initWithDuration},
    {"create", &lua_ProgressFromTo::create},
    {nullptr, nullptr},
};

int lua_ProgressFromTo::pushMeToLua(lua_State* L) {
    Lunar<lua_ProgressFromTo>::push(L, this, false);
    return 1;
}

int lua_ProgressFromTo::getObject(lua_State* L) {
    lua_pushlightuserdata(L, this);
    return 1;
}

engine::Object* lua_ProgressFromTo::copyWithZone(engine::CopyZone* zone) {
    engine::CopyZone local;
    // The zone carries an object of this class into the engine's copy, so the result keeps the
    // script methods instead of being a plain engine action.
    local.object = zone && zone->object ? zone->object : new lua_ProgressFromTo();
    return engine::ProgressFromTo::copyWithZone(&local);
}

int lua_ProgressFromTo::initWithDuration(lua_State* L) {
    initWithDuration(static_cast<float>(luaL_checknumber(L, 1)), static_cast<float>(luaL_checknumber(L, 2)),
                     static_cast<float>(luaL_checknumber(L, 3)));
    return 0;
}

int lua_ProgressFromTo::create(lua_State* L) {
    // The arguments are read before the allocation: luaL_checknumber does not return on a bad one,
    // and an action made earlier would leak.
    const float duration = static_cast<float>(luaL_checknumber(L, 1));
    const float from = static_cast<float>(luaL_checknumber(L, 2));
    const float to = static_cast<float>(luaL_checknumber(L, 3));
    auto* action = new lua_ProgressFromTo();
    action->initWithDuration(duration, from, to);
    action->pushMeToLua(L);
    action->autorelease();
    return 1;
}
