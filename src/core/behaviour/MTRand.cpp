/*
 * A Mersenne Twister whose state is shared by all instances, so seeding one restarts the sequence
 * for the others. Seeding fills the array and sets s_p to kN, which makes the next draw renew the
 * whole array through genState; later draws walk it word by word and temper each.
 */
#include "src/core/behaviour/MTRand.h"

namespace BehaviorTree {

std::uint32_t MTRand_int32::s_state[MTRand_int32::kN];
int MTRand_int32::s_p = MTRand_int32::kN;
bool MTRand_int32::s_bInit = false;

namespace {

std::uint32_t twiddle(std::uint32_t u, std::uint32_t v) {
    // Joins the top bit of u to the low 31 bits of v; an odd v also mixes in the constant.
    return (((u & 0x80000000u) | (v & 0x7FFFFFFFu)) >> 1) ^ ((v & 1u) ? 0x9908B0DFu : 0u);
}

} // namespace

MTRand_int32::MTRand_int32() {
    // A later instance made without a seed continues the running sequence.
    if (!s_bInit) seed(5489u);
    s_bInit = true;
}

MTRand_int32::MTRand_int32(std::uint32_t s) {
    seed(s);
    s_bInit = true;
}

MTRand_int32::MTRand_int32(const std::uint32_t* key, int length) {
    seed(key, length);
    s_bInit = true;
}

void MTRand_int32::seed(std::uint32_t s) {
    s_state[0] = s;
    for (int i = 1; i < kN; ++i)
        s_state[i] = 1812433253u * (s_state[i - 1] ^ (s_state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    s_p = kN;
}

void MTRand_int32::seed(const std::uint32_t* key, int length) {
    seed(19650218u);
    // Without a key the state of the fixed seeding above stays in use.
    if (!key || length <= 0) return;
    int i = 1;
    int j = 0;
    // Takes the larger of both lengths, so that each key word is used and the state is covered; a
    // 3-word key is repeated 208 times.
    for (int k = (kN > length ? kN : length); k; --k) {
        s_state[i] = (s_state[i] ^ ((s_state[i - 1] ^ (s_state[i - 1] >> 30)) * 1664525u)) + key[j] +
                     static_cast<std::uint32_t>(j);
        ++i;
        ++j;
        if (i >= kN) {
            // Carries the last word to the front, so that the step at index 1 still mixes in its
            // predecessor.
            s_state[0] = s_state[kN - 1];
            i = 1;
        }
        if (j >= length) j = 0;
    }
    for (int k = kN - 1; k; --k) {
        s_state[i] = (s_state[i] ^ ((s_state[i - 1] ^ (s_state[i - 1] >> 30)) * 1566083941u)) -
                     static_cast<std::uint32_t>(i);
        ++i;
        if (i >= kN) {
            s_state[0] = s_state[kN - 1];
            i = 1;
        }
    }
    // Ensures a state that is not all zero, which would produce zeros for good.
    s_state[0] = 0x80000000u;
    s_p = kN;
}

void MTRand_int32::genState() {
    for (int i = 0; i < kN - kM; ++i)
        s_state[i] = s_state[i + kM] ^ twiddle(s_state[i], s_state[i + 1]);
    // From index 227 on, i + kM would pass the end; the wrapped index reads words already renewed
    // by the first loop.
    for (int i = kN - kM; i < kN - 1; ++i)
        s_state[i] = s_state[i + kM - kN] ^ twiddle(s_state[i], s_state[i + 1]);
    s_state[kN - 1] = s_state[kM - 1] ^ twiddle(s_state[kN - 1], s_state[0]);
    s_p = 0;
}

std::uint32_t MTRand_int32::rand_int32() {
    if (s_p == kN) genState();
    std::uint32_t x = s_state[s_p++];
    x ^= (x >> 11);
    x ^= (x << 7) & 0x9D2C5680u;
    x ^= (x << 15) & 0xEFC60000u;
    return x ^ (x >> 18);
}

} // namespace BehaviorTree
