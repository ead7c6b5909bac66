#pragma once

#include "engine/transitions/TransitionSplitRows.h"
#include "src/ui/lua_TransitionSupport.h"

// Script class TransitionSplitRows: the engine transition, made by scripts.
class lua_TransitionSplitRows : public engine::TransitionSplitRows {
public:
    LUA_TRANSITION_WRAPPER_MEMBERS(lua_TransitionSplitRows, engine::TransitionSplitRows);

private:
    bool initFrom(const TransitionArgs& a);
};
