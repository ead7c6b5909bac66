#pragma once

#include "engine/transitions/TransitionFlipX.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionFlipX: the engine transition, made by scripts.
class lua_TransitionFlipX : public engine::TransitionFlipX {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionFlipX, engine::TransitionFlipX);

private:
    bool initFrom(const TransitionArgs& a);
};
