/*
 * Checks the easing curves, plain functions from a time between 0 and 1 to a progress value, in
 * two ways. Fixed samples are compared with formulas written out in double precision, and general
 * properties such as end points, symmetry, overshoot and spacing of the swings are tested on their
 * own. The curves keep no state here, so order of calls doesn't matter. Only the end-point test
 * walks the common list; the others call the functions directly.
 */
#include "engine/actions/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Gives all curves one signature, so that those taking a rate or a period can share a loop with
// the plain ones.
struct Curve {
    std::string name;
    std::function<float(float)> f;
};

// Lambdas fix the extra argument where a curve has one. A curve added here is covered by the
// end-point test only.
std::vector<Curve> allCurves() {
    return {
        {"rateIn2", [](float t) { return tween::rateIn(t, 2); }},
        {"rateOut2", [](float t) { return tween::rateOut(t, 2); }},
        {"rateInOut3", [](float t) { return tween::rateInOut(t, 3); }},
        {"exponentialIn", tween::exponentialIn},
        {"exponentialOut", tween::exponentialOut},
        {"exponentialInOut", tween::exponentialInOut},
        {"sineIn", tween::sineIn},
        {"sineOut", tween::sineOut},
        {"sineInOut", tween::sineInOut},
        {"backIn", tween::backIn},
        {"backOut", tween::backOut},
        {"backInOut", tween::backInOut},
        {"elasticIn", [](float t) { return tween::elasticIn(t, 0.3f); }},
        {"elasticOut", [](float t) { return tween::elasticOut(t, 0.3f); }},
        {"elasticInOut", [](float t) { return tween::elasticInOut(t, 0.3f); }},
        {"bounceIn", tween::bounceIn},
        {"bounceOut", tween::bounceOut},
        {"bounceInOut", tween::bounceInOut},
    };
}

} // namespace

// The ends must be met closely, or an eased action would start with a jump or stop short of its
// goal. The bare exponential form 2^(10(t - 1)) gives about 0.00098 at 0, far outside this
// tolerance.
TEST(Tween, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const Curve& c : allCurves()) {
        EXPECT_NEAR(c.f(0), 0, 1e-5) << c.name;
        EXPECT_NEAR(c.f(1), 1, 1e-5) << c.name;
    }
}

// In the elastic rows 0.075 is a quarter of the period 0.3. At 0.1 the swing is 0.5 x sin(30
// degrees), giving 1.25; elasticIn at 0.9 is its mirror, -0.25. The bounce tops lie midway between
// two landings and miss 1 by 1/4, 1/16 and 1/64.
TEST(Tween, ValuesAgainstTheirFormulas) {
    const double pi = 3.14159265358979;
    struct Case {
        const char* name;
        float value;
        double expected;
    } cases[] = {
        {"rateIn 0.5^2", tween::rateIn(0.5f, 2), 0.25},
        {"rateOut 0.25^(1/2)", tween::rateOut(0.25f, 2), 0.5},
        {"rateInOut first half", tween::rateInOut(0.25f, 2), 0.5 * 0.25},
        {"rateInOut second half", tween::rateInOut(0.75f, 2), 1 - 0.5 * 0.25},
        {"exponentialIn 0.5", tween::exponentialIn(0.5f), std::pow(2.0, -5)},
        {"exponentialOut 0.5", tween::exponentialOut(0.5f), 1 - std::pow(2.0, -5)},
        {"exponentialInOut 0.25", tween::exponentialInOut(0.25f), 0.5 * std::pow(2.0, -5)},
        {"exponentialInOut 0.5", tween::exponentialInOut(0.5f), 0.5},
        {"sineIn 0.5", tween::sineIn(0.5f), 1 - std::cos(pi / 4)},
        {"sineOut 0.5", tween::sineOut(0.5f), std::sin(pi / 4)},
        {"sineInOut 0.25", tween::sineInOut(0.25f), 0.5 * (1 - std::cos(pi / 4))},
        {"backIn 0.5", tween::backIn(0.5f), 0.25 * (2.70158 * 0.5 - 1.70158)},
        {"backOut 0.5", tween::backOut(0.5f), 0.25 * (2.70158 * -0.5 + 1.70158) + 1},
        {"elasticOut 0.1", tween::elasticOut(0.1f, 0.3f),
         std::pow(2.0, -1) * std::sin((0.1 - 0.075) * 2 * pi / 0.3) + 1},
        {"elasticIn 0.9", tween::elasticIn(0.9f, 0.3f),
         -std::pow(2.0, -1) * std::sin((-0.1 - 0.075) * 2 * pi / 0.3)},
        {"bounceOut first drop", tween::bounceOut(0.2f), 7.5625 * 0.04},
        {"bounceOut first bounce top", tween::bounceOut(1.5f / 2.75f), 0.75},
        {"bounceOut second bounce top", tween::bounceOut(2.25f / 2.75f), 0.9375},
        {"bounceOut last bounce top", tween::bounceOut(2.625f / 2.75f), 0.984375},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(c.value, c.expected, 1e-5) << c.name;
}

TEST(Tween, InAndOutFormsMirrorEachOther) {
    // out(t) = 1 - in(1 - t) for the mirrored pairs, and in-out forms are
    // point-symmetric about (0.5, 0.5).
    for (float t = 0; t <= 1.0001f; t += 0.05f) {
        EXPECT_NEAR(tween::sineOut(t), 1 - tween::sineIn(1 - t), 1e-5) << t;
        EXPECT_NEAR(tween::backOut(t), 1 - tween::backIn(1 - t), 1e-5) << t;
        EXPECT_NEAR(tween::bounceIn(t), 1 - tween::bounceOut(1 - t), 1e-5) << t;
        // The tolerance is wider here: the swing's angle is time multiplied by 2 pi / 0.3, about
        // 21, which magnifies the rounding of 1 - t.
        EXPECT_NEAR(tween::elasticOut(t, 0.3f), 1 - tween::elasticIn(1 - t, 0.3f), 1e-4) << t;
        EXPECT_NEAR(tween::sineInOut(t) + tween::sineInOut(1 - t), 1, 1e-5) << t;
        EXPECT_NEAR(tween::backInOut(t) + tween::backInOut(1 - t), 1, 1e-5) << t;
        EXPECT_NEAR(tween::bounceInOut(t) + tween::bounceInOut(1 - t), 1, 1e-5) << t;
        EXPECT_NEAR(tween::rateInOut(t, 3) + tween::rateInOut(1 - t, 3), 1, 1e-5) << t;
    }
}

TEST(Tween, BackOvershootsByTheKnownAmount) {
    // The lowest point of back-in with s = 1.70158 is about -0.1.
    float lowest = 1;
    for (int i = 0; i <= 1000; ++i)
        lowest = std::min(lowest, tween::backIn(i / 1000.0f));
    // The minimum lies at t = 2s / (3(s + 1)), about 0.42, and steps of 0.001 come close enough to
    // it. backOut mirrors this, with its peak of 1.1 near 0.58.
    EXPECT_NEAR(lowest, -0.1, 0.001);
    float highest = 0;
    for (int i = 0; i <= 1000; ++i)
        highest = std::max(highest, tween::backOut(i / 1000.0f));
    EXPECT_NEAR(highest, 1.1, 0.001);
}

TEST(Tween, BounceTouchesTheGroundBetweenBounces) {
    // The formula changes from one arc to the next at these times, so each is sampled just before
    // and just after. The ground is the value 1, and a gap between neighbouring arcs would fail
    // one side.
    for (float edge : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) {
        EXPECT_NEAR(tween::bounceTime(edge - 1e-6f), 1, 1e-4) << edge;
        EXPECT_NEAR(tween::bounceTime(edge + 1e-6f), 1, 1e-4) << edge;
    }
}

TEST(Tween, ElasticPeriodSetsTheSwing) {
    // Zero crossings of the swing around 1 are half a period apart.
    const float period = 0.4f;
    // The swing is shifted by a quarter period, so it first crosses 1 at 0.1, crosses again at 0.3
    // and peaks between them at 0.2 with 1 + 2^-2 = 1.25.
    const float s = period / 4;
    EXPECT_NEAR(tween::elasticOut(s, period), 1, 1e-5);
    EXPECT_NEAR(tween::elasticOut(s + period / 2, period), 1, 1e-5);
    EXPECT_GT(tween::elasticOut(s + period / 4, period), 1);
}
