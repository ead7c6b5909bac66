#pragma once

#include "engine/transitions/TransitionFadeDown.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionFadeDown: the engine transition, made by scripts.
class lua_TransitionFadeDown : public engine::TransitionFadeDown {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionFadeDown, engine::TransitionFadeDown);

private:
    bool initFrom(const TransitionArgs& a);
};
