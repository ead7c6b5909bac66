#pragma once

#include "engine/transitions/TransitionSlideInB.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionSlideInB: the engine transition, made by scripts.
class lua_TransitionSlideInB : public engine::TransitionSlideInB {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionSlideInB, engine::TransitionSlideInB);

private:
    bool initFrom(const TransitionArgs& a);
};
