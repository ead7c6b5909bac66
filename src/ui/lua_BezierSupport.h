#pragma once

#include "engine/actions/BezierBy.h"

#include <lua.hpp>

// The curve of BezierBy and BezierTo from (c1x, c1y, c2x, c2y, endx, endy)
// at arguments 2 to 7.
engine::BezierConfig bezierArg(lua_State* L);
// The curve their reverses take: end = -end, first control = second
// control - end, second control = first control - end.
engine::BezierConfig reversedBezier(const engine::BezierConfig& c);
