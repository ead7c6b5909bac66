#pragma once

#include "engine/base/AffineTransform.h"

namespace engine {

// A 4x4 matrix in GL's column-major order: m[col * 4 + row].
struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static Mat4 identity() { return {}; }
    // Orthographic projection, as glOrtho.
    static Mat4 ortho(float left, float right, float bottom, float top, float nearZ, float farZ);
    static Mat4 translation(float x, float y, float z);
    // The 2D transform lifted into 3D (z untouched, plus a z offset).
    static Mat4 fromAffine(const AffineTransform& t, float z = 0);

    // this * o (o applied first).
    Mat4 operator*(const Mat4& o) const;
    bool operator==(const Mat4& o) const;
    // Transforms the point (x, y, 0, 1); answers x and y after the divide.
    Point transformPoint(const Point& p) const;
};

} // namespace engine
