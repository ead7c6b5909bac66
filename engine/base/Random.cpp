/*
 * Keeps one process-wide state that next() advances and the float helpers draw from, so equal
 * seeds give equal sequences.
 */
#include "engine/base/Random.h"

namespace engine {

namespace {
uint64_t g_state = 0x853c49e6748fea9bULL;
}

void Random::seed(uint32_t s) {
    // The shifted seed fills only the low 33 bits, so the constant's upper bits keep the state
    // from being 0, which xorshift could never leave.
    g_state = 0x853c49e6748fea9bULL ^ (static_cast<uint64_t>(s) << 1 | 1);
}

uint32_t Random::next() {
    // xorshift64*
    g_state ^= g_state >> 12;
    g_state ^= g_state << 25;
    g_state ^= g_state >> 27;
    return static_cast<uint32_t>((g_state * 2685821657736338717ULL) >> 32);
}

float Random::random0To1() {
    // Keeps 24 bits, which a float holds exactly, so the result stays below 1.
    return static_cast<float>(next() >> 8) / 16777216.0f;
}

float Random::randomMinus1To1() {
    return random0To1() * 2.0f - 1.0f;
}

} // namespace engine
