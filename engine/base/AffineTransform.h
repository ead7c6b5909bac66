/*
 * A small value type for 2D affine maps: the defaults form the identity, the builders return
 * changed copies, and the apply methods carry points, sizes and rectangles through the map.
 */
#pragma once

#include "engine/base/Geometry.h"

namespace engine {

// x' = a x + c y + tx, y' = b x + d y + ty
struct AffineTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static AffineTransform identity() { return {}; }
    static AffineTransform make(float a, float b, float c, float d, float tx, float ty) {
        return {a, b, c, d, tx, ty};
    }
    bool operator==(const AffineTransform& o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && tx == o.tx && ty == o.ty;
    }
    // Exact float comparison, so a map rotated forth and back may not count as identity.
    bool isIdentity() const { return *this == AffineTransform{}; }

    AffineTransform translate(float x, float y) const;
    AffineTransform rotate(float radians) const;
    AffineTransform scale(float sx, float sy) const;
    // this applied first, then t.
    AffineTransform concat(const AffineTransform& t) const;
    AffineTransform invert() const;

    Point apply(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Leaves out tx and ty; a quarter turn makes (2, 1) into (-1, 2), so results can be negative.
    Size applySize(const Size& s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
    Rect applyRect(const Rect& r) const;
};

} // namespace engine
