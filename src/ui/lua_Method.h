#pragma once

// Small angle helpers of the UI.
class lua_Method {
public:
    lua_Method() = delete;

    // Whether the angle (degrees) lies in the quadrant (1 to 4): strictly
    // inside it, or within a float epsilon of either of its bounds. A
    // quadrant outside 1 to 4 fails a check and is tested all the same.
    static bool isInQuadrant(int quadrant, float angle);
};
