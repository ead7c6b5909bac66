#pragma once

#include "engine/actions/Sequence.h"
#include "src/ui/lua_ActionSupport.h"

// Script class Sequence: the engine's two-action sequence; create folds any number of
// actions into nested pairs from the left.
class lua_Sequence : public engine::Sequence {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_Sequence);

    lua_Sequence() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_Sequence(lua_State*) { autorelease(); }

    // An autoreleased Sequence of the two actions (null when either is missing).
    static lua_Sequence* actionOneTwo_lua(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b);

    int create(lua_State* L);
    int reverse(lua_State* L);
};
