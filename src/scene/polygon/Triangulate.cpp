/*
 * Cuts an outline into triangles by ear clipping on a list of point indices, so the contour itself
 * stays unchanged. Process orders the indices by the sign of Area, then tries three neighbours at
 * a time. Snip accepts the middle one as an ear when the corner turns left and InsideTriangle
 * finds none of the other remaining points in it.
 */
#include "src/scene/polygon/Triangulate.h"

namespace {
constexpr double kEpsilon = 1e-10;
}

float Triangulate::Area(const Vector2dVector& contour) {
    const int n = static_cast<int>(contour.size());
    double area = 0.0;
    // p trails q by one and starts at the last point, so the closing edge is summed first; an
    // empty contour skips the loop and gives 0.
    for (int p = n - 1, q = 0; q < n; p = q++) {
        area += static_cast<double>(contour[p].x) * contour[q].y -
                static_cast<double>(contour[q].x) * contour[p].y;
    }
    return static_cast<float>(area * 0.5);
}

bool Triangulate::InsideTriangle(float Ax, float Ay, float Bx, float By, float Cx, float Cy, float Px,
                                 float Py) {
    const double ax = static_cast<double>(Cx) - Bx, ay = static_cast<double>(Cy) - By;
    const double bx = static_cast<double>(Ax) - Cx, by = static_cast<double>(Ay) - Cy;
    const double cx = static_cast<double>(Bx) - Ax, cy = static_cast<double>(By) - Ay;
    const double apx = static_cast<double>(Px) - Ax, apy = static_cast<double>(Py) - Ay;
    const double bpx = static_cast<double>(Px) - Bx, bpy = static_cast<double>(Py) - By;
    const double cpx = static_cast<double>(Px) - Cx, cpy = static_cast<double>(Py) - Cy;
    const double aCrossBp = ax * bpy - ay * bpx;
    const double cCrossAp = cx * apy - cy * apx;
    const double bCrossCp = bx * cpy - by * cpx;
    return aCrossBp >= 0.0 && bCrossCp >= 0.0 && cCrossAp >= 0.0;
}

bool Triangulate::Snip(const Vector2dVector& contour, int u, int v, int w, int n, const int* V) {
    const Vector2d& A = contour[V[u]];
    const Vector2d& B = contour[V[v]];
    const Vector2d& C = contour[V[w]];
    const double turn = (static_cast<double>(B.x) - A.x) * (static_cast<double>(C.y) - A.y) -
                        (static_cast<double>(B.y) - A.y) * (static_cast<double>(C.x) - A.x);
    // Refuses clockwise and nearly flat corners: (0,0), (1,0), (2,0) gives a turn of 0, so
    // collinear points make no ear.
    if (turn < kEpsilon) return false;
    for (int p = 0; p < n; ++p) {
        if (p == u || p == v || p == w) continue;
        const Vector2d& P = contour[V[p]];
        if (InsideTriangle(A.x, A.y, B.x, B.y, C.x, C.y, P.x, P.y)) return false;
    }
    return true;
}

bool Triangulate::Process(const Vector2dVector& contour, Vector2dVector& result) {
    const int n = static_cast<int>(contour.size());
    if (n < 3) return false;
    std::vector<int> V(n);
    // The working list always runs counter-clockwise.
    if (Area(contour) > 0.0f) {
        for (int i = 0; i < n; ++i)
            V[i] = i;
    } else {
        for (int i = 0; i < n; ++i)
            V[i] = (n - 1) - i;
    }
    int nv = n;
    // Two rounds without a cut end the search. With 4 points there are 8 tries; the first cut
    // leaves 3 points and resets the budget to 6.
    int attempts = 2 * nv;
    for (int v = nv - 1; nv > 2;) {
        if (attempts-- <= 0) return false;
        int u = v;
        // After a cut, v can equal the new nv. Wrapping to 0 then lands on the point that followed
        // the removed one.
        if (nv <= u) u = 0;
        v = u + 1;
        if (nv <= v) v = 0;
        int w = v + 1;
        if (nv <= w) w = 0;
        if (Snip(contour, u, v, w, nv, V.data())) {
            result.push_back(contour[V[u]]);
            result.push_back(contour[V[v]]);
            result.push_back(contour[V[w]]);
            for (int s = v, t = v + 1; t < nv; ++s, ++t)
                V[s] = V[t];
            --nv;
            attempts = 2 * nv;
        }
    }
    return true;
}
