#pragma once

#include "engine/transitions/TransitionFlipAngular.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionFlipAngular: the engine transition, made by scripts.
class lua_TransitionFlipAngular : public engine::TransitionFlipAngular {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionFlipAngular, engine::TransitionFlipAngular);

private:
    bool initFrom(const TransitionArgs& a);
};
