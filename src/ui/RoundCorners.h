#pragma once

#include "engine/base/Geometry.h"

#include <array>
#include <vector>

// The corners of the drawn rounded layers: corner 0 top-right, 1
// top-left, 2 bottom-left, 3 bottom-right; corner k covers the angles
// 90k to 90(k + 1) degrees, counter-clockwise from +x.
namespace round_corners {

// Points of a corner of radius r: 1 for r <= 0, 45 above 39, else
// ceil(45r / 40).
int pointCount(int radius);
// The point angles of a corner with n points starting at a0 degrees:
// steps of 90 / n, accumulated in single precision, the last point (n >= 2)
// exactly at a0 + 90.
std::vector<float> angles(int n, float a0);
// The effective radius of a corner on a box: (min(W/2, r), min(H/2, r)).
engine::Point radius(int r, const engine::Size& size);
// The four corners' point counts.
std::array<int, 4> pointCounts(const std::array<int, 4>& radii);

} // namespace round_corners
