#pragma once

#include "engine/transitions/TransitionShrinkGrow.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionShrinkGrow: the engine transition, made by scripts.
class lua_TransitionShrinkGrow : public engine::TransitionShrinkGrow {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionShrinkGrow, engine::TransitionShrinkGrow);

private:
    bool initFrom(const TransitionArgs& a);
};
