/*
 * Checks the scheduler, which on a tick runs per-frame updates by priority and then the selector
 * timers. Probes log their calls to a shared journal, so one comparison shows both which callbacks
 * ran and in what order. Many tests change the schedule from inside a callback through a probe's
 * hooks: removals take effect at once, while additions wait for the next tick. Others cover time
 * scale, pausing, timer arithmetic and the references the scheduler holds on its targets.
 */
#include "engine/director/Scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Records its calls in a shared journal; optional hooks run inside them.
class Probe : public Object {
public:
    // The journal is borrowed and must outlive the probe.
    Probe(std::string name, std::vector<std::string>* journal)
        : m_name(std::move(name)), m_journal(journal) {}
    void update(float dt) override {
        m_journal->push_back(m_name + ".update");
        dts.push_back(dt);
        if (onUpdate) onUpdate();
    }
    void tick(float dt) {
        m_journal->push_back(m_name + ".tick");
        dts.push_back(dt);
        if (onTick) onTick();
    }
    // A second selector, so that one target can own two separate timers.
    void other(float) { m_journal->push_back(m_name + ".other"); }

    std::vector<float> dts;
    std::function<void()> onUpdate;
    std::function<void()> onTick;

private:
    std::string m_name;
    std::vector<std::string>* m_journal;
};

class SchedulerTest : public ::testing::Test {
protected:
    // The fixture holds the reference that new gave the probe. The pointer's deleter releases
    // instead of deleting, so a reference still held by the scheduler stays valid.
    Probe* probe(const std::string& name) {
        m_probes.emplace_back(new Probe(name, &journal));
        return m_probes.back().get();
    }
    // The scheduler lets go of its targets first; then the members go in reverse order, the probes
    // before the journal they point to.
    ~SchedulerTest() override { scheduler.unscheduleAll(); }
    struct Releaser {
        void operator()(Probe* p) const { p->release(); }
    };
    std::vector<std::string> journal;
    Scheduler scheduler;
    std::vector<std::unique_ptr<Probe, Releaser>> m_probes;
};

TEST_F(SchedulerTest, UpdatesRunByPriorityThenInsertionOrderBeforeTimers) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    Probe* c = probe("c");
    Probe* d = probe("d");
    // Scheduled first yet expected last, because timers wait for the updates. The two updates of
    // priority 5 keep their insertion order.
    scheduler.scheduleSelector(schedule_selector(Probe::tick), d, 0, false);
    scheduler.scheduleUpdateForTarget(a, 5, false);
    scheduler.scheduleUpdateForTarget(b, -3, false);
    scheduler.scheduleUpdateForTarget(c, 5, false);
    scheduler.scheduleUpdateForTarget(d, kPrioritySystem, false);
    scheduler.update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"d.update", "b.update", "a.update", "c.update", "d.tick"}));
}

// One timer setup with the ticks fed to it. The repeat value counts the calls after the first, so
// 2 gives three calls.
struct TimerCase {
    const char* name;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<float> ticks;
    std::vector<float> expectedDts; // every call, in order
};

class SchedulerTimerTest : public SchedulerTest, public ::testing::WithParamInterface<TimerCase> {};

TEST_P(SchedulerTimerTest, FiresAsScheduled) {
    const TimerCase& tc = GetParam();
    Probe* p = probe("p");
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, tc.interval, tc.repeat, tc.delay, false);
    for (float dt : tc.ticks)
        scheduler.update(dt);
    // A wrong number of calls must stop the test here, or the loop would read past the end.
    ASSERT_EQ(p->dts.size(), tc.expectedDts.size());
    for (std::size_t i = 0; i < tc.expectedDts.size(); ++i)
        EXPECT_FLOAT_EQ(p->dts[i], tc.expectedDts[i]) << i;
}

// A timer with an interval reports that interval as its dt, and one with interval 0 reports the
// tick's own. With interval 0.5, ticks of 0.3 reach 0.6, fire and leave 0.1, then reach 0.7 and
// fire again. A tick of 1.1 at interval 0.25 fires four times. With delay 2 and interval 1, the
// time reaches 2.5, fires with 2.0 and keeps 0.5, so the next 0.5 completes an interval.
INSTANTIATE_TEST_SUITE_P(
    Cases, SchedulerTimerTest,
    ::testing::Values(
        TimerCase{"everyTickWithDt", 0, kRepeatForever, 0, {0.1f, 0.2f}, {0.1f, 0.2f}},
        TimerCase{"intervalKeepsRemainder", 0.5f, kRepeatForever, 0, {0.3f, 0.3f, 0.3f, 0.3f}, {0.5f, 0.5f}},
        TimerCase{
            "catchUpOncePerElapsedInterval", 0.25f, kRepeatForever, 0, {1.1f}, {0.25f, 0.25f, 0.25f, 0.25f}},
        TimerCase{"repeatTwoMeansThreeCalls", 0.1f, 2, 0, {1.0f, 1.0f}, {0.1f, 0.1f, 0.1f}},
        TimerCase{"repeatZeroFiresOnce", 0, 0, 0, {0.1f, 0.1f}, {0.1f}},
        TimerCase{
            "delayThenInterval", 1.0f, kRepeatForever, 2.0f, {1.5f, 1.0f, 0.5f, 1.0f}, {2.0f, 1.0f, 1.0f}},
        TimerCase{"onceAfterDelay", 0, 0, 1.0f, {0.6f, 0.6f, 5.0f}, {1.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SchedulerTest, TimeScaleScalesDtFirst) {
    Probe* p = probe("p");
    scheduler.scheduleUpdateForTarget(p, 0, false);
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 0.5f, false);
    // The scaled tick is 0.5, one interval of the timer; unscaled, the same tick would have fired
    // it twice.
    scheduler.setTimeScale(0.5f);
    scheduler.update(1.0f);
    // update with 0.5, and one interval elapsed
    EXPECT_EQ(journal, (std::vector<std::string>{"p.update", "p.tick"}));
    EXPECT_FLOAT_EQ(p->dts[0], 0.5f);
}

TEST_F(SchedulerTest, PausedTargetsAreSkippedAndResumeWhereTheyWere) {
    Probe* p = probe("p");
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 1.0f, false);
    scheduler.scheduleUpdateForTarget(p, 0, false);
    scheduler.update(0.6f);
    scheduler.pauseTarget(p);
    EXPECT_TRUE(scheduler.isTargetPaused(p));
    // Time passed while paused is lost to the target: its timer goes from 0.6 to 1.2 seconds and
    // fires once, not for the 5 seconds between.
    scheduler.update(5.0f);
    scheduler.resumeTarget(p);
    scheduler.update(0.6f);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.update", "p.update", "p.tick"}));
}

TEST_F(SchedulerTest, PausedFlagAppliesToANewTarget) {
    Probe* p = probe("p");
    scheduler.scheduleUpdateForTarget(p, 0, true);
    scheduler.update(0.1f);
    EXPECT_TRUE(journal.empty());
    // The target was scheduled all along, just idle, so resuming is enough to start its updates.
    scheduler.resumeTarget(p);
    scheduler.update(0.1f);
    EXPECT_EQ(journal.size(), 1u);
}

TEST_F(SchedulerTest, PauseAllAndResumeTargets) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler.scheduleUpdateForTarget(a, kPrioritySystem, false);
    scheduler.scheduleUpdateForTarget(b, 1, false);
    // a lies below the bound and keeps running. The returned list names the targets that were
    // paused, ready to be handed to resumeTargets.
    std::vector<Object*> paused = scheduler.pauseAllTargetsWithMinPriority(kPriorityNonSystemMin);
    ASSERT_EQ(paused.size(), 1u);
    EXPECT_EQ(paused[0], b);
    scheduler.update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update"}));
    scheduler.resumeTargets(paused);
    EXPECT_FALSE(scheduler.isTargetPaused(b));
}

TEST_F(SchedulerTest, UnschedulingDuringAnUpdateStopsLaterCallsAtOnce) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler.scheduleUpdateForTarget(a, 0, false);
    scheduler.scheduleUpdateForTarget(b, 1, false);
    scheduler.scheduleSelector(schedule_selector(Probe::tick), b, 0, false);
    // a has the lower priority value and runs first, so b loses both its update and its timer
    // before either had a turn. In the second tick the call finds nothing to remove.
    a->onUpdate = [&] { scheduler.unscheduleAllForTarget(b); };
    scheduler.update(0.1f);
    scheduler.update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "a.update"}));
    EXPECT_FALSE(scheduler.isUpdateScheduled(b));
}

TEST_F(SchedulerTest, TimerUnschedulingItselfStopsItsCatchUp) {
    Probe* p = probe("p");
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 0.1f, false);
    // A tick of 1.0 at interval 0.1 would otherwise call it about ten times in a row; the removal
    // must break that run after the first call.
    p->onTick = [&] { scheduler.unscheduleSelector(schedule_selector(Probe::tick), p); };
    scheduler.update(1.0f);
    EXPECT_EQ(p->dts.size(), 1u);
    EXPECT_FALSE(scheduler.isScheduled(schedule_selector(Probe::tick), p));
}

TEST_F(SchedulerTest, EntriesAddedDuringATickStartOnTheNextTick) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler.scheduleUpdateForTarget(a, 0, false);
    // With priority -10 the update of b belongs before a, and the timers of this tick are still to
    // come, yet both new entries have to wait.
    a->onUpdate = [&] {
        scheduler.scheduleUpdateForTarget(b, -10, false);
        scheduler.scheduleSelector(schedule_selector(Probe::tick), b, 0, false);
    };
    scheduler.update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update"}));
    // The hook is taken out so that the next tick shows the schedule as it stands, with b now in
    // front.
    a->onUpdate = nullptr;
    journal.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"b.update", "a.update", "b.tick"}));
}

TEST_F(SchedulerTest, UnscheduleAndRescheduleDuringATickKeepsOneEntry) {
    Probe* a = probe("a");
    Probe* b = probe("b");
    scheduler.scheduleUpdateForTarget(a, 0, false);
    scheduler.scheduleUpdateForTarget(b, 1, false);
    // The removed entry and its replacement exist within the same tick; a leftover of the old one
    // would show as a second b.update.
    a->onUpdate = [&] {
        scheduler.unscheduleUpdateForTarget(b);
        scheduler.scheduleUpdateForTarget(b, 1, false);
    };
    scheduler.update(0.1f);
    a->onUpdate = nullptr;
    journal.clear();
    scheduler.update(0.1f);
    EXPECT_EQ(journal, (std::vector<std::string>{"a.update", "b.update"}));
}

TEST_F(SchedulerTest, TargetsAreRetainedWhileScheduled) {
    Probe* p = probe("p");
    const unsigned before = p->retainCount();
    scheduler.scheduleUpdateForTarget(p, 0, false);
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 0, false);
    // One reference covers the target however many entries it has. It is given back by the time
    // update returns, even if the last entry went during the tick.
    EXPECT_EQ(p->retainCount(), before + 1);
    p->onTick = [&] { scheduler.unscheduleAllForTarget(p); };
    scheduler.update(0.1f);
    EXPECT_EQ(p->retainCount(), before);
}

TEST_F(SchedulerTest, TargetReleasedByItsOwnCallbackLivesUntilTheTickEnds) {
    auto* p = new Probe("p", &journal); // only the scheduler will hold it
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 0, false);
    p->release();
    // The hook is stored in the probe itself. If unscheduling freed the probe at once, the lambda
    // would be destroyed while running, and the push after it would read its captures from freed
    // memory.
    p->onTick = [&] {
        scheduler.unscheduleAllForTarget(p);
        journal.push_back("after");
    };
    scheduler.update(0.1f); // ASan catches a use after free here
    // The probe is gone by now, so the check reads nothing but the journal.
    EXPECT_EQ(journal, (std::vector<std::string>{"p.tick", "after"}));
}

TEST_F(SchedulerTest, SchedulingAgainChangesOnlyTheInterval) {
    Probe* p = probe("p");
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 1.0f, false);
    // The same selector on the same target keeps its one timer and takes the new interval, so half
    // a second fires it once. The other selector gets a timer of its own.
    scheduler.scheduleSelector(schedule_selector(Probe::tick), p, 0.5f, false);
    scheduler.scheduleSelector(schedule_selector(Probe::other), p, 0, false);
    scheduler.update(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"p.tick", "p.other"}));
}

} // namespace

TEST_F(SchedulerTest, TimersKeepSchedulingOrderThroughManyRemovals) {
    // Enough removals outside a tick to drop the holes they leave, several
    // timers per target, and a timer scheduled again going to the end.
    std::vector<Probe*> probes;
    // Every fourth probe gets a second timer right behind its first, which makes 50 timers in all.
    for (int i = 0; i < 40; ++i) {
        probes.push_back(probe("p" + std::to_string(i)));
        scheduler.scheduleSelector(schedule_selector(Probe::tick), probes.back(), 0, false);
        if (i % 4 == 0) scheduler.scheduleSelector(schedule_selector(Probe::other), probes.back(), 0, false);
    }
    // Ticks survive for the multiples of 3, which leaves 14 of 40. The next call takes p4.other,
    // the one timer p4 still had.
    for (int i = 0; i < 40; ++i)
        if (i % 3 != 0) scheduler.unscheduleSelector(schedule_selector(Probe::tick), probes[i]);
    scheduler.unscheduleAllForTarget(probes[4]);
    // The old place of p1 was between p0 and p3; it must not be reused, so p1.tick is expected
    // last.
    scheduler.scheduleSelector(schedule_selector(Probe::tick), probes[1], 0, false);
    EXPECT_FALSE(scheduler.isScheduled(schedule_selector(Probe::tick), probes[2]));
    EXPECT_TRUE(scheduler.isScheduled(schedule_selector(Probe::other), probes[8]));
    scheduler.update(0.1f);
    const std::vector<std::string> expected = {
        "p0.tick",   "p0.other",  "p3.tick",   "p6.tick",   "p8.other", "p9.tick",   "p12.tick",  "p12.other",
        "p15.tick",  "p16.other", "p18.tick",  "p20.other", "p21.tick", "p24.tick",  "p24.other", "p27.tick",
        "p28.other", "p30.tick",  "p32.other", "p33.tick",  "p36.tick", "p36.other", "p39.tick",  "p1.tick"};
    EXPECT_EQ(journal, expected);
}
