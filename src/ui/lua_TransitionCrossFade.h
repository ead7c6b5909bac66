#pragma once

#include "engine/transitions/TransitionCrossFade.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionCrossFade: the engine transition, made by scripts.
class lua_TransitionCrossFade : public engine::TransitionCrossFade {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionCrossFade, engine::TransitionCrossFade);

private:
    bool initFrom(const TransitionArgs& a);
};
