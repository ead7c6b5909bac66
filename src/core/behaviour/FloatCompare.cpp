/*
 * Compares floats by the distance between their bit patterns read as integers, as neighbouring
 * floats of one sign have neighbouring patterns. The public functions differ in how they treat
 * signs, infinities and NaNs before the shared distance check.
 */
#include "src/core/behaviour/FloatCompare.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace BehaviorTree {

namespace {

std::int32_t bitsOf(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i;
}

// |a - b| with the subtraction wrapping, as an unsigned distance.
std::uint32_t wrappingDistance(std::int32_t a, std::int32_t b) {
    auto diff = static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
    // Negates as unsigned because the lowest int32 has no positive signed counterpart.
    return diff < 0 ? 0u - static_cast<std::uint32_t>(diff) : static_cast<std::uint32_t>(diff);
}

bool within(std::uint32_t distance, int maxUlps) {
    // Without the sign test, a maxUlps of -1 would convert to the largest distance and match
    // everything.
    return maxUlps >= 0 && distance <= static_cast<std::uint32_t>(maxUlps);
}

std::int32_t ordered(std::int32_t i) {
    // Maps -0 (0x80000000) to 0, the same as +0, and 0x80000001 to -1.
    if (i < 0) return static_cast<std::int32_t>(0x80000000u - static_cast<std::uint32_t>(i));
    return i;
}

} // namespace

bool AlmostEqual2sComplement(float a, float b, int maxUlps) {
    return within(wrappingDistance(ordered(bitsOf(a)), ordered(bitsOf(b))), maxUlps);
}

bool AlmostEqualUlps(float a, float b, int maxUlps) {
    // Needed for +0 and -0, which are equal but whose raw patterns lie 0x80000000 apart.
    if (a == b) return true;
    return within(wrappingDistance(bitsOf(a), bitsOf(b)), maxUlps);
}

bool AlmostEqualUlpsFinal(float a, float b, int maxUlps) {
    if (std::isinf(a) || std::isinf(b)) return a == b;
    if (std::isnan(a) || std::isnan(b)) return false;
    if (std::signbit(a) != std::signbit(b)) return a == b;
    return AlmostEqual2sComplement(a, b, maxUlps);
}

} // namespace BehaviorTree
