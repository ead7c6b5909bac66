#include "src/core/behaviour/RandomInRange.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace BehaviorTree {

float GetRandomInRange(float a, float b) {
    if (a == b) return a;
    srand48(lrand48());
    long x = lrand48();
    long y = lrand48();
    // The product wraps as a signed 32-bit value; the remainder keeps the
    // dividend's sign.
    auto product = static_cast<std::int32_t>(static_cast<std::uint32_t>(x) * static_cast<std::uint32_t>(y));
    std::int32_t r = product % 1000;
    float fraction = static_cast<float>(r) / 1000.0f;
    return static_cast<float>(a + std::fabs(fraction) * (static_cast<double>(b) - a));
}

} // namespace BehaviorTree
