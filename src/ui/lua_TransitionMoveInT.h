#pragma once

#include "engine/transitions/TransitionMoveInT.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionMoveInT: the engine transition, made by scripts.
class lua_TransitionMoveInT : public engine::TransitionMoveInT {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionMoveInT, engine::TransitionMoveInT);

private:
    bool initFrom(const TransitionArgs& a);
};
