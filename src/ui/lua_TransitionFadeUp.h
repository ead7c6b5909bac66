#pragma once

#include "engine/transitions/TransitionFadeUp.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionFadeUp: the engine transition, made by scripts.
class lua_TransitionFadeUp : public engine::TransitionFadeUp {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionFadeUp, engine::TransitionFadeUp);

private:
    bool initFrom(const TransitionArgs& a);
};
