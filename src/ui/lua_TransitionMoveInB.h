#pragma once

#include "engine/transitions/TransitionMoveInB.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionMoveInB: the engine transition, made by scripts.
class lua_TransitionMoveInB : public engine::TransitionMoveInB {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionMoveInB, engine::TransitionMoveInB);

private:
    bool initFrom(const TransitionArgs& a);
};
