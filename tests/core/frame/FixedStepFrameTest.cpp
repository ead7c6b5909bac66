/*
 * Drives the director's main loop on a manual clock and counts how many fixed update steps of 1/60
 * second each frame runs. frame() advances the clock and runs one loop, while SlowStep moves the
 * same clock inside its update, so steps appear to take time and use up the frame's budget. The
 * tests cover time accumulation, the budget, scene replacement, pausing, teardown and the hooks.
 * The director and the current clock are global, so setup and teardown have to put them in place
 * and take them back in order.
 */
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/director/Director.h"
#include "engine/director/Scheduler.h"
#include "engine/scene/Scene.h"
#include "src/core/message/ZRNMessageManager.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::Director;

// An update target whose every step takes a given number of milliseconds
// of (virtual) wall-clock time.
class SlowStep : public engine::Object {
public:
    SlowStep(engine::ManualClock* clock, double ms) : m_clock(clock), m_ms(ms) {}
    void update(float dt) override {
        ++m_steps;
        m_lastDt = dt;
        // The clock counts in seconds. Moving it here is how the main loop sees a step as having
        // cost time.
        m_clock->advance(m_ms / 1000.0);
    }
    int m_steps = 0;
    float m_lastDt = 0;

private:
    engine::ManualClock* m_clock;
    double m_ms;
};

class FixedStepFrameTest : public ::testing::Test {
protected:
    // The manual clock has to be current before the director runs its first frame, or that frame
    // would be timed by another clock. Accumulation is left as the director starts with it, which
    // the tests treat as off.
    void SetUp() override {
        engine::Clock::setCurrent(&m_clock);
        m_director = Director::sharedDirector();
        m_director->setAnimationInterval(1.0 / 60);
        m_director->runWithScene(engine::Scene::create());
        m_director->mainLoop(); // the first frame has a zero delta
        m_director->setHooks({});
    }
    // The target is unscheduled before its reference is given up, and the director is purged
    // before the pool is cleared. The clock goes last because it is a member of this fixture and
    // must not stay current after it.
    void TearDown() override {
        m_director->getScheduler()->unscheduleAll();
        if (m_step) m_step->release();
        m_director->purgeDirector();
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
        engine::Clock::setCurrent(nullptr);
    }
    // Call it once per test at most: m_step holds the one pointer that TearDown releases.
    void stepTakes(double ms) {
        m_step = new SlowStep(&m_clock, ms);
        m_director->getScheduler()->scheduleUpdateForTarget(m_step, 0, false);
    }
    // One frame whose own delta (before its steps) is the given seconds.
    int frame(double seconds) {
        // Steps are counted as a difference, so frames run earlier in the test do not matter.
        // Without a target the result is 0.
        const int before = m_step ? m_step->m_steps : 0;
        m_clock.advance(seconds);
        m_director->mainLoop();
        return (m_step ? m_step->m_steps : 0) - before;
    }

    engine::ManualClock m_clock{100.0};
    Director* m_director = nullptr;
    SlowStep* m_step = nullptr;
};

TEST_F(FixedStepFrameTest, AccumulationOffRunsOneStepOfOneIntervalWhateverTheFrameTook) {
    stepTakes(0);
    // 0.100 s would hold six intervals and 0.001 s not even one, yet both frames run one step.
    EXPECT_EQ(frame(0.100), 1);
    EXPECT_FLOAT_EQ(m_step->m_lastDt, static_cast<float>(1.0 / 60));
    EXPECT_EQ(frame(0.001), 1);
}

TEST_F(FixedStepFrameTest, AccumulationOnSpendsWholeIntervalsAndKeepsTheRest) {
    stepTakes(1);
    m_director->setIsTimeAccumEnable(true);
    // 0.060 s is 3.6 intervals: three steps spend 0.050 s and 0.010 s stays for the next frame.
    EXPECT_EQ(frame(0.060), 3);
    EXPECT_NEAR(m_director->getTimeAccum(), 0.010, 1e-5);
}

TEST_F(FixedStepFrameTest, BudgetStopsStepsAndKeepsTheBacklog) {
    stepTakes(12);
    m_director->setIsTimeAccumEnable(true);
    // A backlog of five steps: 0 + 0 and 12 + 12 are below the budget, 24 + 12 is not.
    EXPECT_EQ(frame(5.0 / 60), 2);
    // Two of the five intervals were spent, so three remain for later frames instead of being
    // dropped.
    EXPECT_NEAR(m_director->getTimeAccum(), 3.0 / 60, 1e-5);
}

TEST_F(FixedStepFrameTest, BudgetNeverPreventsTheFirstStep) {
    stepTakes(50);
    m_director->setIsTimeAccumEnable(true);
    // One 50 ms step is over the budget on its own, but a frame with a backlog still runs it. Two
    // intervals are left, so the next frame can step even though the clock is not advanced for it.
    EXPECT_EQ(frame(3.0 / 60), 1);
    EXPECT_EQ(frame(0), 1);
}

TEST_F(FixedStepFrameTest, ThreeFramesAfterAReplacementRunNoStepWithAccumulationOn) {
    stepTakes(0);
    m_director->setIsTimeAccumEnable(true);
    m_director->replaceScene(engine::Scene::create());
    for (int i = 0; i < 3; ++i) {
        // Each of these frames is worth three intervals. Their time is thrown away, not saved up,
        // or the fourth frame would have far more than its own 2.5 intervals to spend.
        EXPECT_EQ(frame(0.050), 0) << "frame " << i;
        EXPECT_EQ(m_director->getTimeAccum(), 0.0f);
    }
    // The fourth frame counts from its own delta only.
    EXPECT_EQ(frame(2.5 / 60), 2);
}

TEST_F(FixedStepFrameTest, ThreeFramesAfterAReplacementStillStepWithAccumulationOff) {
    stepTakes(0);
    m_director->replaceScene(engine::Scene::create());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(frame(0.050), 1);
}

TEST_F(FixedStepFrameTest, ReplacementSwitchesAtOnceAndResetsTheTimeScale) {
    engine::Scene* next = engine::Scene::create();
    m_director->getScheduler()->setTimeScale(0.25f);
    m_director->replaceScene(next);
    // No main loop runs between the call and this check, so the switch has happened inside
    // replaceScene itself.
    EXPECT_EQ(m_director->getRunningScene(), next);
    EXPECT_EQ(m_director->getScheduler()->getTimeScale(), 1.0f);
}

TEST_F(FixedStepFrameTest, SwitchingAccumulationOnEmptiesItAndOffKeepsIt) {
    stepTakes(0);
    m_director->setIsTimeAccumEnable(true);
    // Half an interval is too little for a step, so it stays in the accumulator and gives the
    // checks below something to keep or empty.
    frame(0.5 / 60);
    EXPECT_GT(m_director->getTimeAccum(), 0.0f);
    const float kept = m_director->getTimeAccum();
    m_director->setIsTimeAccumEnable(false);
    EXPECT_EQ(m_director->getTimeAccum(), kept);
    m_director->setIsTimeAccumEnable(true);
    EXPECT_EQ(m_director->getTimeAccum(), 0.0f);
    frame(0.5 / 60);
    m_director->cleanTimeAccum();
    EXPECT_EQ(m_director->getTimeAccum(), 0.0f);
}

TEST_F(FixedStepFrameTest, StepCounterCountsEveryStepAndEachStepRunsOneMessage) {
    std::vector<int> order;
    m_director->setHooks({[&order] { order.push_back(1); }, nullptr, nullptr, nullptr});
    stepTakes(0);
    m_director->setIsTimeAccumEnable(true);
    const unsigned before = m_director->getStepCount();
    // The extra millisecond keeps rounding from leaving the total just short of three intervals,
    // which would cost a step.
    EXPECT_EQ(frame(3.0 / 60 + 0.001), 3);
    EXPECT_EQ(m_director->getStepCount(), before + 3);
    EXPECT_EQ(order.size(), 3u);
}

TEST_F(FixedStepFrameTest, PausedFrameRunsOneMessageAndNoStep) {
    int messages = 0, frameEnds = 0;
    // The first hook runs once for each step, and once in a paused frame that has no step. The
    // third counts frame ends.
    m_director->setHooks({[&messages] { ++messages; }, nullptr, [&frameEnds] { ++frameEnds; }, nullptr});
    stepTakes(0);
    m_director->setIsTimeAccumEnable(true);
    m_director->pause();
    EXPECT_EQ(frame(0.1), 0);
    EXPECT_EQ(messages, 1);
    // The 0.1 s spent paused is not saved up, so resuming does not bring a burst of steps.
    EXPECT_EQ(m_director->getTimeAccum(), 0.0f);
    m_director->resume();
    frame(1.0 / 60);
    // This is the total over both frames, the paused one and the resumed one.
    EXPECT_EQ(frameEnds, 1);
}

TEST_F(FixedStepFrameTest, TeardownFlagTurnsTheNextFrameIntoTheTeardownOnly) {
    int teardowns = 0;
    m_director->setHooks({nullptr, nullptr, nullptr, [&teardowns] { ++teardowns; }});
    stepTakes(0);
    m_director->fakeEnd();
    // A whole interval has passed, yet no step runs: the flag set by fakeEnd takes the frame over,
    // and the fourth hook is called instead.
    EXPECT_EQ(frame(1.0 / 60), 0);
    EXPECT_EQ(teardowns, 1);
}

TEST_F(FixedStepFrameTest, StoppedAnimationRunsNothing) {
    stepTakes(0);
    m_director->stopAnimation();
    EXPECT_EQ(frame(0.1), 0);
    m_director->startAnimation();
    EXPECT_EQ(frame(1.0 / 60), 1);
}

TEST(StopwatchTest, PopAnswersTheMillisecondsSinceThePush) {
    engine::ManualClock clock(5.0);
    engine::Clock::setCurrent(&clock);
    Director::qelUseTimePush();
    clock.advance(0.25);
    EXPECT_DOUBLE_EQ(Director::qelUseTimePop(), 250.0);
    clock.advance(0.25);
    // A pop leaves the start mark in place, so the second answer is the total since the push, 250
    // + 250, not the time since the first pop.
    EXPECT_DOUBLE_EQ(Director::qelUseTimePop(), 500.0);
    EXPECT_DOUBLE_EQ(Director::qelGetCurrentTime(), clock.wallMilliseconds());
    // The clock is a local of this test and must stop being current before it goes out of scope.
    engine::Clock::setCurrent(nullptr);
}

} // namespace
