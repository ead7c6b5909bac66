/*
 * Tests an angle against a 90-degree range computed from the quadrant's number.
 */
#include "src/ui/lua_Method.h"

#include "engine/base/Assert.h"

#include <cmath>

bool lua_Method::isInQuadrant(int quadrant, float angle) {
    ENGINE_ASSERT(quadrant >= 1 && quadrant <= 4, "just four quadrant");
    // Quadrant 2 gives 90 to 180. Neighbours share a bound, so 90 is in 1 and 2, but angles are
    // not wrapped: 360 is in 4, not in 1.
    const float low = static_cast<float>((quadrant - 1) * 90), high = static_cast<float>(quadrant * 90);
    constexpr float kEpsilon = 1.1920929e-7f;
    return (low < angle && angle < high) || std::fabs(angle - low) <= kEpsilon ||
           std::fabs(angle - high) <= kEpsilon;
}
