#pragma once

#include "engine/transitions/TransitionFlipY.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionFlipY: the engine transition, made by scripts.
class lua_TransitionFlipY : public engine::TransitionFlipY {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionFlipY, engine::TransitionFlipY);

private:
    bool initFrom(const TransitionArgs& a);
};
