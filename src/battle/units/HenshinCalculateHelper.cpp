#include "src/battle/units/HenshinCalculateHelper.h"

#include <cmath>

namespace {

// The exponent as the single-precision constant it is stored as.
constexpr float kGrowthExponent = 0.6f;

} // namespace

float HenshinCalculateHelper::calculateKeepingTime(float time, float growth) {
    return static_cast<float>(time *
                              std::pow(static_cast<double>(growth), static_cast<double>(kGrowthExponent)));
}
