#pragma once

#include "engine/actions/FadeIn.h"
#include "src/ui/lua_ActionSupport.h"

// Script class FadeIn: fades its target in.
class lua_FadeIn : public engine::FadeIn {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_FadeIn);

    lua_FadeIn() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_FadeIn(lua_State*) { autorelease(); }
    using engine::FadeIn::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
