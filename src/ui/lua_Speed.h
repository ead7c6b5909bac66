#pragma once

#include "engine/actions/Speed.h"
#include "src/ui/lua_ActionSupport.h"

// Script class Speed: runs an interval action at a speed. A negative speed
// given to setSpeed leaves the speed and steps the action by 100 seconds.
class lua_Speed : public engine::Speed {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_Speed);

    lua_Speed() = default;
    // The script constructor: initialised from (action, speed) when given,
    // autoreleased.
    explicit lua_Speed(lua_State* L);
    // No arguments or exactly two; anything else is the script error.
    static void checkConstructorArguments(lua_State* L);

    using engine::Speed::getSpeed;
    using engine::Speed::initWithAction;
    using engine::Speed::setSpeed;
    using engine::Speed::stop;
    int getSpeed(lua_State* L);
    int setSpeed(lua_State* L);
    int initWithAction(lua_State* L);
    int stop(lua_State* L);
    int create(lua_State* L);
};
