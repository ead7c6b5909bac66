#pragma once

#include "engine/transitions/TransitionTurnOffTiles.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionTurnOffTiles: the engine transition, made by scripts.
class lua_TransitionTurnOffTiles : public engine::TransitionTurnOffTiles {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionTurnOffTiles, engine::TransitionTurnOffTiles);

private:
    bool initFrom(const TransitionArgs& a);
};
