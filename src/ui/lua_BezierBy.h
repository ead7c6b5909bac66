#pragma once

#include "engine/actions/BezierBy.h"
#include "src/ui/lua_ActionSupport.h"

// Script class BezierBy: moves its target along a curve by two control points and an end point.
class lua_BezierBy : public engine::BezierBy {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_BezierBy);

    lua_BezierBy() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_BezierBy(lua_State*) { autorelease(); }
    using engine::BezierBy::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
