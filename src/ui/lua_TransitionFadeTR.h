#pragma once

#include "engine/transitions/TransitionFadeTR.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionFadeTR: the engine transition, made by scripts.
class lua_TransitionFadeTR : public engine::TransitionFadeTR {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionFadeTR, engine::TransitionFadeTR);

private:
    bool initFrom(const TransitionArgs& a);
};
