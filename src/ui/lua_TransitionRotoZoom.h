#pragma once

#include "engine/transitions/TransitionRotoZoom.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionRotoZoom: the engine transition, made by scripts.
class lua_TransitionRotoZoom : public engine::TransitionRotoZoom {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionRotoZoom, engine::TransitionRotoZoom);

private:
    bool initFrom(const TransitionArgs& a);
};
