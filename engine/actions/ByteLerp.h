#pragma once

#include <algorithm>
#include <cstdint>

namespace engine {

// from + delta * t as a colour or opacity byte: truncated, and kept within
// 0..255 when eases overshoot.
inline uint8_t lerpByte(float from, float delta, float t) {
    return static_cast<uint8_t>(std::clamp(from + delta * t, 0.0f, 255.0f));
}

} // namespace engine
