#pragma once

#include "engine/transitions/TransitionMoveInL.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionMoveInL: the engine transition, made by scripts.
class lua_TransitionMoveInL : public engine::TransitionMoveInL {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionMoveInL, engine::TransitionMoveInL);

private:
    bool initFrom(const TransitionArgs& a);
};
