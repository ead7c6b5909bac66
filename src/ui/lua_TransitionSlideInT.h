#pragma once

#include "engine/transitions/TransitionSlideInT.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionSlideInT: the engine transition, made by scripts.
class lua_TransitionSlideInT : public engine::TransitionSlideInT {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionSlideInT, engine::TransitionSlideInT);

private:
    bool initFrom(const TransitionArgs& a);
};
