#pragma once

#include "engine/transitions/TransitionMoveInR.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionMoveInR: the engine transition, made by scripts.
class lua_TransitionMoveInR : public engine::TransitionMoveInR {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionMoveInR, engine::TransitionMoveInR);

private:
    bool initFrom(const TransitionArgs& a);
};
