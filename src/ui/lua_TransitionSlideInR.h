#pragma once

#include "engine/transitions/TransitionSlideInR.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionSlideInR: the engine transition, made by scripts.
class lua_TransitionSlideInR : public engine::TransitionSlideInR {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionSlideInR, engine::TransitionSlideInR);

private:
    bool initFrom(const TransitionArgs& a);
};
