#pragma once

#include "engine/actions/FadeOut.h"
#include "src/ui/lua_ActionSupport.h"

// Script class FadeOut: fades its target out.
class lua_FadeOut : public engine::FadeOut {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_FadeOut);

    lua_FadeOut() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_FadeOut(lua_State*) { autorelease(); }
    using engine::FadeOut::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
