#pragma once

#include "engine/sprite/Animate.h"
#include "src/ui/lua_ActionSupport.h"

// Script class Animate: runs a frame animation on a sprite.
class lua_Animate : public engine::Animate {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_Animate);

    lua_Animate() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_Animate(lua_State*) { autorelease(); }

    using engine::Animate::initWithAnimation;
    // (duration, animation, [restore]): the animation spread over the
    // duration; fewer than two arguments do nothing.
    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    // (animation, [restore])
    int actionWithAnimation(lua_State* L);
};
