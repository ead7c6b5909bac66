#pragma once

#include "engine/transitions/TransitionSlideInL.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionSlideInL: the engine transition, made by scripts.
class lua_TransitionSlideInL : public engine::TransitionSlideInL {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionSlideInL, engine::TransitionSlideInL);

private:
    bool initFrom(const TransitionArgs& a);
};
