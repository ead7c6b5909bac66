#pragma once

#include "engine/actions/BezierTo.h"
#include "src/ui/lua_ActionSupport.h"

// Script class BezierTo: moves its target along a curve to an end point; its reverse is built
// from the relative curve of its last start.
class lua_BezierTo : public engine::BezierTo {
public:
    LUA_ACTION_WRAPPER_MEMBERS(lua_BezierTo);

    lua_BezierTo() = default;
    // The script constructor: an uninitialised object, autoreleased.
    explicit lua_BezierTo(lua_State*) { autorelease(); }
    using engine::BezierTo::initWithDuration;

    int initWithDuration(lua_State* L);
    int create(lua_State* L);
    int reverse(lua_State* L);
};
