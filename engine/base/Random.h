#pragma once

#include <cstdint>

namespace engine {

// The engine's own seeded generator (particles, grids). Hosts seed it, so
// that a run is the same every time.
class Random {
public:
    static void seed(uint32_t s);
    static uint32_t next();         // 0 .. 2^32-1
    static float random0To1();      // [0, 1)
    static float randomMinus1To1(); // [-1, 1)
};

} // namespace engine
