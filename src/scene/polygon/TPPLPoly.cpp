/*
 * Sizes, fills and orients a polygon's point list, reading its winding from the sign of the
 * shoelace sum.
 */
#include "src/scene/polygon/TPPLPoly.h"

#include <algorithm>

void TPPLPoly::Init(long n) {
    points.assign(static_cast<std::size_t>(std::max(0L, n)), TPPLPoint{});
    numpoints = std::max(0L, n);
}

void TPPLPoly::Clear() {
    points.clear();
    numpoints = 0;
    hole = false;
}

void TPPLPoly::Triangle(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3) {
    Init(3);
    points[0] = p1;
    points[1] = p2;
    points[2] = p3;
}

int TPPLPoly::GetOrientation() const {
    double area = 0;
    for (long i = 0; i < numpoints; ++i) {
        // The modulo joins the last point to the first. The sum is twice the signed area: (0,0),
        // (1,0), (0,1) gives 0 + 1 + 0 = 1, so counter-clockwise.
        const long j = (i + 1) % numpoints;
        area += points[i].x * points[j].y - points[j].x * points[i].y;
    }
    if (area > 0) return TPPL_CCW;
    if (area < 0) return TPPL_CW;
    return 0;
}

void TPPLPoly::SetOrientation(int orientation) {
    const int current = GetOrientation();
    if (current && current != orientation) Invert();
}

void TPPLPoly::Invert() {
    std::reverse(points.begin(), points.end());
}
