#pragma once

// Small polygon helpers shared by the geometry tests.

#include "src/scene/polygon/TPPLPartition.h"

#include <vector>

namespace polygon_test {

inline TPPLPoly polygon(const std::vector<TPPLPoint>& points, bool hole = false) {
    TPPLPoly poly;
    poly.Init(static_cast<long>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        poly[static_cast<long>(i)] = points[i];
    poly.SetHole(hole);
    return poly;
}

// Signed: positive for a counter-clockwise outline.
inline double area(const TPPLPoly& poly) {
    double sum = 0;
    for (long i = 0; i < poly.GetNumPoints(); ++i) {
        const TPPLPoint& a = poly[i];
        const TPPLPoint& b = poly[(i + 1) % poly.GetNumPoints()];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum / 2;
}

// No reflex corner (straight corners allowed).
inline bool isConvex(const TPPLPoly& poly) {
    const long n = poly.GetNumPoints();
    for (long i = 0; i < n; ++i) {
        if (TPPLPartition::IsReflex(poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n])) return false;
    }
    return true;
}

} // namespace polygon_test
