#pragma once

#include <vector>

// Ear-clipping triangulation of a simple polygon outline given in either
// winding. Products are formed in double precision.
class Triangulate {
public:
    struct Vector2d {
        float x = 0;
        float y = 0;
    };
    using Vector2dVector = std::vector<Vector2d>;

    // Appends three points per triangle, each triangle counter-clockwise.
    // False for fewer than three points or an outline that cannot be cut
    // (self-intersecting or degenerate); triangles found until then stay.
    static bool Process(const Vector2dVector& contour, Vector2dVector& result);
    // Signed area: positive for a counter-clockwise outline.
    static float Area(const Vector2dVector& contour);
    // Whether P lies in the triangle ABC (given counter-clockwise); points
    // on an edge count as inside.
    static bool InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Px,
                               float Py);

private:
    static bool Snip(const Vector2dVector& contour, int u, int v, int w, int n, const int* V);
};
