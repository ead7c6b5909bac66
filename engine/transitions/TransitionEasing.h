#pragma once

#include <algorithm>
#include <cmath>

namespace engine::transition_easing {

// Fast at first, slowing down at the end (the rate-2 ease out).
inline float easeOut(float p) {
    return std::sqrt(std::clamp(p, 0.0f, 1.0f));
}
// Slow at both ends (the rate-2 ease in and out).
inline float easeInOut(float p) {
    p = std::clamp(p, 0.0f, 1.0f) * 2;
    return p < 1 ? 0.5f * p * p : 1 - 0.5f * (2 - p) * (2 - p);
}
// The progress of the half of a transition that runs from `from` to
// `from` + 0.5, kept within [0, 1].
inline float halfProgress(float p, float from) {
    return std::clamp((p - from) * 2, 0.0f, 1.0f);
}

} // namespace engine::transition_easing
