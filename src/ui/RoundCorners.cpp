/*
 * Computes the point counts, angles and limited radii for rounded corners, in plain functions
 * without shared state.
 */
#include "src/ui/RoundCorners.h"

#include <algorithm>
#include <cmath>

namespace round_corners {

int pointCount(int radius) {
    if (radius <= 0) return 1;
    // Returning early also keeps 45 * radius from overflowing for huge radii. Below the limit,
    // radius 10 gives 450 / 40 = 11.25, hence 12 points.
    if (radius > 39) return 45;
    return static_cast<int>(std::ceil(static_cast<float>(45 * radius) / 40.0f));
}

std::vector<float> angles(int n, float a0) {
    std::vector<float> out;
    if (n <= 0) return out;
    const float step = 90.0f / static_cast<float>(n);
    float angle = a0;
    for (int j = 0; j < n - 1; ++j) {
        out.push_back(angle);
        angle += step;
    }
    // For n = 3 and a0 = 0 the result is 0, 30, 90: the last gap is wider, and setting the end
    // directly keeps accumulated rounding out of it.
    out.push_back(n >= 2 ? a0 + 90.0f : a0);
    return out;
}

engine::Point radius(int r, const engine::Size& size) {
    const float value = static_cast<float>(r);
    return engine::Point(std::min(size.width / 2, value), std::min(size.height / 2, value));
}

std::array<int, 4> pointCounts(const std::array<int, 4>& radii) {
    std::array<int, 4> counts{};
    for (int k = 0; k < 4; ++k)
        counts[k] = pointCount(radii[k]);
    return counts;
}

} // namespace round_corners
