#pragma once

#include "engine/transitions/TransitionZoomFlipY.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionZoomFlipY: the engine transition, made by scripts.
class lua_TransitionZoomFlipY : public engine::TransitionZoomFlipY {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionZoomFlipY, engine::TransitionZoomFlipY);

private:
    bool initFrom(const TransitionArgs& a);
};
