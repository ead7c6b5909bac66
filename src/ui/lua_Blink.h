#pragma once

#include "engine/actions/Blink.h"
#include "src/ui/lua_ActionSupport.h"

// Script class Blink: blinks its target a number of times.
class lua_Blink : public engine::Blink {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_Blink);

    lua_Blink() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_Blink(lua_State*) { autorelease(); }
    using engine::Blink::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
