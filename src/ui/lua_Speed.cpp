/*
 * Exposes a speed-controlled action to Lua. The script constructor, initWithAction and create all
 * take their (action, speed) pair through readInit, which returns a deferred initialiser to be run
 * on the wrapper object concerned.
 */
#include "src/ui/lua_Speed.h"

#include "src/binding/ObjectEntries.h"

LUA_ACTION_WRAPPER_DEFINE(lua_Speed, engine::Speed, "Speed")

Lunar<lua_Speed>::RegType lua_Speed::methods[] = {
    LUNAR_OBJECT_ENTRIES,
    LUNAR_ACTION_ENTRIES(lua_Speed),
    {"getSpeed", &lua_Speed::getSpeed},
    {"setSpeed", &lua_Speed::setSpeed},
    {"initWithAction", &lua_Speed::initWithAction},
    {"stop", &lua_Speed::stop},
    {"create", &lua_Speed::create},
    {nullptr, nullptr},
};

namespace {

// How far a negative speed steps the action.
constexpr float kFinishingStep = 100;

// The result is empty when the action argument comes back null, so callers test it before calling
// it.
WrapperInit<lua_Speed> readInit(lua_State* L, const char* method) {
    requireArgCount(L, "Speed", method, {2});
    auto* action = objectArg<engine::IntervalAction>(L, 1);
    const float speed = numberArg(L, 2);
    if (!action) return {};
    return [=](lua_Speed* w) { w->initWithAction(action, speed); };
}

} // namespace

lua_Speed::lua_Speed(lua_State* L) {
    if (lua_gettop(L) == 2) {
        if (auto init = readInit(L, "Speed")) init(this);
    }
    autorelease();
}

void lua_Speed::checkConstructorArguments(lua_State* L) {
    if (lua_gettop(L) != 0) readInit(L, "Speed");
}

int lua_Speed::getSpeed(lua_State* L) {
    lua_pushnumber(L, getSpeed());
    return 1;
}

int lua_Speed::setSpeed(lua_State* L) {
    const float speed = static_cast<float>(lua_tonumber(L, 1));
    // Zero is an ordinary speed. lua_tonumber gives 0 for a value that is no number, so such an
    // argument sets speed 0 and does not step the action.
    if (speed >= 0)
        setSpeed(speed);
    else
        step(kFinishingStep);
    return 0;
}

int lua_Speed::initWithAction(lua_State* L) {
    if (auto init = readInit(L, "initWithAction")) init(this);
    return 0;
}

int lua_Speed::stop(lua_State*) {
    stop();
    return 0;
}

int lua_Speed::create(lua_State* L) {
    return createWrapper<lua_Speed>(L, readInit(L, "create"));
}
