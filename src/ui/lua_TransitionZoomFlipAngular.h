#pragma once

#include "engine/transitions/TransitionZoomFlipAngular.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionZoomFlipAngular: the engine transition, made by scripts.
class lua_TransitionZoomFlipAngular : public engine::TransitionZoomFlipAngular {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionZoomFlipAngular, engine::TransitionZoomFlipAngular);

private:
    bool initFrom(const TransitionArgs& a);
};
