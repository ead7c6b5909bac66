#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The battle's replayable generator: seed * 214013 + 2531011 modulo 2^32,
// answering bits 16 to 30 of the new seed. The battle field holds one (its
// m_uSeed); every decision that a replay must reproduce draws from it.
class RVBattleRandom {
public:
    // Advances the seed; answers 0 .. 32767.
    int BF_rand();
    // BF_rand() / 32767.0: 0.0 .. 1.0 inclusive.
    float BF_rand_0_1_member() { return static_cast<float>(BF_rand()) / 32767.0f; }
    // Index of the first weight whose running sum exceeds BF_rand() % 100;
    // the last index when none does; -1 for no weights.
    int randInSection(const std::vector<int32_t>& weights);
    // Visits 0 .. n-1 once per n calls from a random offset. `state` is the
    // caller's {counter, base}, both 0 at first. n below 1 answers 0.
    int ResidueRand(int32_t state[2], int n);
    // "7" gives 7; "1,5,9" gives one of the items. A text with no item gives 0.
    int getRandIntFromString(const std::string& text);
    // "2.5" gives 2.5; "1.5-2" gives 1.5 plus a multiple of 0.001 below 2.
    // A range narrower than 0.001 gives its low end.
    float getRandFloatFromString(const std::string& text);

    uint32_t getSeed() const { return m_uSeed; }
    void setSeed(uint32_t seed) { m_uSeed = seed; }

    // The generator that the free functions draw from (the shared battle
    // field's); a process-wide default until a battle field installs its own.
    static RVBattleRandom* shared();
    static void setShared(RVBattleRandom* random);

protected:
    uint32_t m_uSeed = 0;
};

// The free forms act on the shared battle field.
int BF_rand();
float BF_rand_0_1();
