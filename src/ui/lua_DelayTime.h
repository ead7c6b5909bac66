#pragma once

#include "engine/actions/DelayTime.h"
#include "src/ui/lua_ActionSupport.h"

// Script class DelayTime: waits.
class lua_DelayTime : public engine::DelayTime {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_DelayTime);

    lua_DelayTime() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_DelayTime(lua_State*) { autorelease(); }
    using engine::DelayTime::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
