#pragma once

#include "engine/transitions/TransitionZoomFlipX.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionZoomFlipX: the engine transition, made by scripts.
class lua_TransitionZoomFlipX : public engine::TransitionZoomFlipX {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionZoomFlipX, engine::TransitionZoomFlipX);

private:
    bool initFrom(const TransitionArgs& a);
};
