#pragma once

#include "engine/transitions/TransitionSplitCols.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionSplitCols: the engine transition, made by scripts.
class lua_TransitionSplitCols : public engine::TransitionSplitCols {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionSplitCols, engine::TransitionSplitCols);

private:
    bool initFrom(const TransitionArgs& a);
};
