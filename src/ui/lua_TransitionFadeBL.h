#pragma once

#include "engine/transitions/TransitionFadeBL.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionFadeBL: the engine transition, made by scripts.
class lua_TransitionFadeBL : public engine::TransitionFadeBL {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionFadeBL, engine::TransitionFadeBL);

private:
    bool initFrom(const TransitionArgs& a);
};
