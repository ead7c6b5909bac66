#pragma once

// Damage and bonus values are taken to the nearest integer with halves away
// from zero: 2.5 gives 3, -2.5 gives -3.
inline int roundHalfAway(float value) {
    return static_cast<int>(value > 0 ? value + 0.5f : value - 0.5f);
}
