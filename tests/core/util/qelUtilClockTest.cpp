/*
 * Checks the wall time and the stopwatch of qelUtil on a clock that moves only when a test moves
 * it, so exact values can be expected.
 */
#include "src/core/util/qelUtil.h"

#include "engine/base/Clock.h"

#include <gtest/gtest.h>

namespace {

// Runs the utilities on a manual clock.
class qelUtilClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        clock.setWallBase(1425200707000.0);
        engine::Clock::setCurrent(&clock);
    }
    // The clock is a member of the fixture and must not stay current after it.
    void TearDown() override { engine::Clock::setCurrent(nullptr); }

    engine::ManualClock clock;
};

} // namespace

TEST_F(qelUtilClockTest, CurrentTimeIsWallMilliseconds) {
    clock.set(0.0125);
    // 0.0125 s is 12.5 ms, added to the wall base of 1425200707000.
    EXPECT_DOUBLE_EQ(qelUtil::getCurrentTime(), 1425200707012.5);
}

TEST_F(qelUtilClockTest, StopwatchMeasuresFromTheLastPush) {
    qelUtil::useTimePush();
    clock.advance(1.0);
    qelUtil::useTimePush();
    clock.advance(0.25);
    // The second push moved the start, so the first second does not count: 250, not 1250.
    EXPECT_DOUBLE_EQ(qelUtil::useTimePop(), 250.0);
    clock.advance(0.25);
    EXPECT_DOUBLE_EQ(qelUtil::useTimePop(), 500.0) << "pop keeps the start";
}
