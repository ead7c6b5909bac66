/*
 * Pins the battle's random numbers to exact values, so that a seed gives the same draws
 * everywhere. Each draw multiplies the 32-bit seed by 214013, adds 2531011, keeps the result as
 * the new seed and returns its bits 16 to 30. The weighted pick and the residue walk build on
 * these draws, so their tests first search for a seed with a wanted first draw.
 */
#include "src/battle/field/RVBattleRandom.h"

#include <cmath>
#include <gtest/gtest.h>

TEST(BattleRandom, FirstValuesOfKnownSeeds) {
    RVBattleRandom r;
    r.setSeed(0);
    // From seed 0 the new seed is 2531011 itself, and 2531011 >> 16 is 38.
    EXPECT_EQ(r.BF_rand(), 38);
    EXPECT_EQ(r.BF_rand(), 7719);
    EXPECT_EQ(r.BF_rand(), 21238);
    // seed 1234: 1234 * 214013 + 2531011 = 266623053 -> bits 16..30
    r.setSeed(1234);
    // Works out the same steps in unsigned arithmetic, which wraps modulo 2^32 by definition where
    // a signed product could overflow.
    uint32_t s = 1234;
    for (int i = 0; i < 5; ++i) {
        s = s * 214013u + 2531011u;
        EXPECT_EQ(r.BF_rand(), static_cast<int>((s >> 16) & 0x7FFF));
    }
    r.setSeed(1234);
    EXPECT_EQ(r.BF_rand(), 4068);
}

TEST(BattleRandom, ValuesStayInRangeAcrossWrapAround) {
    RVBattleRandom r;
    r.setSeed(0xFFFFFFFFu);
    for (int i = 0; i < 10000; ++i) {
        int v = r.BF_rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
    float f = r.BF_rand_0_1_member();
    EXPECT_GE(f, 0.0f);
    EXPECT_LE(f, 1.0f);
}

// Finds a seed whose next BF_rand() % 100 is `wanted`.
static uint32_t seedGiving(int wanted) {
    // Tries seeds upward from 0 without a limit, so wanted must lie in 0 to 99 or the search never
    // ends.
    for (uint32_t s = 0;; ++s) {
        RVBattleRandom r;
        r.setSeed(s);
        if (r.BF_rand() % 100 == wanted) return s;
    }
}

// The first section whose running sum is above the draw wins: with 30, 30, 40 a draw of 29 gives 0
// and 30 gives 1. A first weight of 0 is passed over even by a draw of 0. With 10, 10 a draw of 95
// is beyond the total of 20 and falls to the last section.
TEST(BattleRandom, RandInSectionByRunningSum) {
    struct Case {
        std::vector<int32_t> weights;
        int r, expected;
    } cases[] = {
        {{30, 30, 40}, 0, 0},  {{30, 30, 40}, 29, 0}, {{30, 30, 40}, 30, 1}, {{30, 30, 40}, 59, 1},
        {{30, 30, 40}, 60, 2}, {{30, 30, 40}, 99, 2}, {{10, 10}, 95, 1},     {{0, 50}, 0, 1},
    };
    for (const Case& c : cases) {
        RVBattleRandom r;
        r.setSeed(seedGiving(c.r));
        EXPECT_EQ(r.randInSection(c.weights), c.expected) << "r=" << c.r;
    }
    RVBattleRandom r;
    EXPECT_EQ(r.randInSection({}), -1);
}

TEST(BattleRandom, ResidueRandVisitsEveryValueFromItsBase) {
    // A seed whose first draw is 6 modulo 4... find one drawing exactly 6.
    uint32_t seed = 0;
    for (;; ++seed) {
        RVBattleRandom probe;
        probe.setSeed(seed);
        if (probe.BF_rand() == 6) break;
    }
    RVBattleRandom r;
    r.setSeed(seed);
    int32_t state[2] = {0, 0};
    // The draw of 6 modulo 4 gives the base 2, and the walk goes on from there and wraps: 2, 3, 0,
    // 1. The array carries the walk from call to call.
    EXPECT_EQ(r.ResidueRand(state, 4), 2);
    EXPECT_EQ(r.ResidueRand(state, 4), 3);
    EXPECT_EQ(r.ResidueRand(state, 4), 0);
    EXPECT_EQ(r.ResidueRand(state, 4), 1);
    uint32_t before = r.getSeed();
    r.ResidueRand(state, 4); // counter back at 0: a new base is drawn
    EXPECT_NE(r.getSeed(), before);
    EXPECT_EQ(r.ResidueRand(state, 0), 0);
}

TEST(BattleRandom, PicksFromWrittenListsAndRanges) {
    RVBattleRandom r;
    r.setSeed(7);
    EXPECT_EQ(r.getRandIntFromString("42"), 42);
    for (int i = 0; i < 50; ++i) {
        // Empty entries are passed over and never picked as 0; a list of nothing but commas
        // answers 0.
        int v = r.getRandIntFromString("1,,5,9,");
        EXPECT_TRUE(v == 1 || v == 5 || v == 9) << v;
    }
    EXPECT_EQ(r.getRandIntFromString(",,,"), 0);
    EXPECT_FLOAT_EQ(r.getRandFloatFromString("2.5"), 2.5f);
    for (int i = 0; i < 50; ++i) {
        float v = r.getRandFloatFromString("1.5-2");
        EXPECT_GE(v, 1.5f);
        EXPECT_LT(v, 2.0f);
        // The values lie on whole thousandths above the low end; the tolerance allows for float
        // rounding after the multiplication by 1000.
        float thousandths = (v - 1.5f) * 1000.0f;
        EXPECT_NEAR(thousandths, std::round(thousandths), 0.05f);
    }
    // Too narrow a range answers its low end instead of dividing by zero.
    EXPECT_FLOAT_EQ(r.getRandFloatFromString("1.0001-1.0002"), 1.0001f);
}
