/*
 * Checks the random number helpers and the float comparisons that the behaviour nodes build on.
 * The generator is compared with the standard library's Mersenne Twister, which must give the same
 * numbers for the same seed. The range helper is checked for its bounds, its step size and whether
 * it draws at all. The comparison functions run over one table that shows where they disagree.
 */
#include "src/core/behaviour/FloatCompare.h"
#include "src/core/behaviour/MTRand.h"
#include "src/core/behaviour/RandomInRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

using namespace BehaviorTree;

TEST(MTRand, MatchesTheReferenceGenerator) {
    MTRand_int32 generator(5489u);
    std::mt19937 reference(5489u);
    // The generator holds 624 words of state, so 2000 draws make it refill that state several
    // times.
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(generator(), reference()) << "draw " << i;
}

// Seeding from a key array has no direct equivalent in std::mt19937, so fixed numbers take the
// place of the reference here.
TEST(MTRand, KeyArraySeedingMatchesThePublishedOutput) {
    const std::uint32_t key[] = {0x123, 0x234, 0x345, 0x456};
    MTRand_int32 generator(key, 4);
    EXPECT_EQ(generator(), 1067595299u);
    EXPECT_EQ(generator(), 955945823u);
}

// The state belongs to the class and not to the instance. The second object therefore returns the
// second number of the sequence that the first one began.
TEST(MTRand, InstancesShareOneSequence) {
    MTRand_int32 first(42u);
    MTRand_int32 second;
    std::mt19937 reference(42u);
    EXPECT_EQ(first(), reference());
    EXPECT_EQ(second(), reference()) << "an unseeded instance does not re-seed a seeded generator";
    MTRand_closed closed(1u);
    for (int i = 0; i < 100; ++i) {
        double u = closed();
        ASSERT_GE(u, 0.0);
        ASSERT_LE(u, 1.0);
    }
}

// The first number after seeding is noted and the seed is set again. If the call with equal bounds
// had drawn a number, the next one would no longer match.
TEST(GetRandomInRange, EqualBoundsDoNotDraw) {
    srand48(42);
    long expected = lrand48();
    srand48(42);
    EXPECT_EQ(GetRandomInRange(2.0f, 2.0f), 2.0f);
    EXPECT_EQ(lrand48(), expected);
}

TEST(GetRandomInRange, StaysInRangeInThousandths) {
    for (int i = 0; i < 500; ++i) {
        float value = GetRandomInRange(1.0f, 3.0f);
        ASSERT_GE(value, 1.0f);
        // The largest step is 999 of 1000, so for 1 to 3 the highest value is 2.998 and the upper
        // bound isn't reached. The small addition allows for float rounding.
        ASSERT_LE(value, 1.0f + 0.999f * 2.0f + 1e-5f);
        float steps = (value - 1.0f) / 2.0f * 1000.0f;
        ASSERT_NEAR(steps, std::round(steps), 1e-2f);
    }
}

TEST(FloatCompare, UlpComparisons) {
    const float one = 1.0f;
    const float next = std::nextafter(one, 2.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        float a, b;
        int ulps;
        bool twos, ulpsPlain, final;
    };
    // The two tiny numbers lie two units apart across zero, which only the first function accepts.
    // The nan case passes the first two because both sides have the same bits, and infinity lies
    // one bit pattern above the largest float; the final version rejects both.
    const Case cases[] = {
        {"equal", one, one, 0, true, true, true},
        {"one unit apart", one, next, 1, true, true, true},
        {"one unit, none allowed", one, next, 0, false, false, false},
        {"signed zeros", 0.0f, -0.0f, 0, true, true, true},
        {"opposite signs", 1e-45f, -1e-45f, 4, true, false, false},
        {"nan", nan, nan, 4, true, true, false},
        {"infinities", inf, inf, 0, true, true, true},
        {"infinity and max", inf, std::numeric_limits<float>::max(), 4, true, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlmostEqual2sComplement(c.a, c.b, c.ulps), c.twos) << c.name;
        EXPECT_EQ(AlmostEqualUlps(c.a, c.b, c.ulps), c.ulpsPlain) << c.name;
        EXPECT_EQ(AlmostEqualUlpsFinal(c.a, c.b, c.ulps), c.final) << c.name;
    }
}
