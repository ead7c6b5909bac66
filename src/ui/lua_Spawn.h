#pragma once

#include "engine/actions/Spawn.h"
#include "src/ui/lua_ActionSupport.h"

// Script class Spawn: the engine's two-action spawn; create folds any number of
// actions into nested pairs from the left.
class lua_Spawn : public engine::Spawn {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_Spawn);

    lua_Spawn() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_Spawn(lua_State*) { autorelease(); }

    // An autoreleased Spawn of the two actions (null when either is missing).
    static lua_Spawn* actionOneTwo_lua(engine::FiniteTimeAction* a, engine::FiniteTimeAction* b);

    int create(lua_State* L);
};
