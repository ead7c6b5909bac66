#pragma once

#include "engine/transitions/TransitionFade.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionFade: the engine transition, made by scripts.
class lua_TransitionFade : public engine::TransitionFade {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionFade, engine::TransitionFade);

private:
    bool initFrom(const TransitionArgs& a);
};
