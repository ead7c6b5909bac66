/*
 * Reads a curve from Lua arguments and derives the relative curve that runs back along it.
 */
#include "src/ui/lua_BezierSupport.h"

#include "src/ui/lua_ActionSupport.h"

engine::BezierConfig bezierArg(lua_State* L) {
    engine::BezierConfig c;
    c.controlPoint1 = engine::Point(numberArg(L, 2), numberArg(L, 3));
    c.controlPoint2 = engine::Point(numberArg(L, 4), numberArg(L, 5));
    c.endPosition = engine::Point(numberArg(L, 6), numberArg(L, 7));
    return c;
}

engine::BezierConfig reversedBezier(const engine::BezierConfig& c) {
    engine::BezierConfig r;
    r.endPosition = engine::Point(-c.endPosition.x, -c.endPosition.y);
    // The way back starts at the old end, so points are measured from there: controls (1, 2) and
    // (8, 3) with end (10, 0) become (-2, 3) and (-9, 2) with end (-10, 0).
    r.controlPoint1 = c.controlPoint2 - c.endPosition;
    r.controlPoint2 = c.controlPoint1 - c.endPosition;
    return r;
}
