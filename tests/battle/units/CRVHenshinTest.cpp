// Transformation states: the timed phases with their callbacks in order,
// pause and stop, the section-limited state and the keeping time.
#include "engine/actions/CallFunc.h"
#include "engine/base/AutoreleasePool.h"
#include "src/battle/units/CRVSectionLimitHenshin.h"
#include "src/battle/units/CRVTimeLimitHenshin.h"
#include "src/battle/units/HenshinCalculateHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The statuses as getStatus() reports them, written out as numbers so that a renumbering in the
// class makes these tests fail.
constexpr int kNone = -1, kPrepare = 0, kKeeping = 1, kCancel = 2;

// Fixture whose callbacks append to one shared log, so that a test can compare the whole sequence
// of transitions at once, including their order and any repeats. GoogleTest builds a new fixture
// for each test, so the log starts empty.
class HenshinTest : public ::testing::Test {
protected:
    // Callbacks that write down the transitions in the log.
    engine::CallFunc* logging(const char* name) {
        // Captures the fixture and the bare pointer, not a copy of the text: name must outlive the
        // callback, which the string literals passed here do, and the callback may only run while
        // the fixture exists.
        return engine::CallFunc::create([this, name] { log.push_back(name); });
    }
    // Fills all four slots, each logging the status being entered. A test that needs another
    // callback in one slot sets it after this call and so replaces the logging one.
    void arm(CRVHenshin& henshin) {
        henshin.setNoneToPrepareCallback(logging("prepare"));
        henshin.setPrepareToKeepingCallback(logging("keeping"));
        henshin.setKeepingToCancelCallback(logging("cancel"));
        henshin.setCancelToNoneCallback(logging("none"));
    }

    // Lives as long as the fixture, so that what a test body autoreleases is still there at its
    // last check.
    engine::ThreadAutoreleasePool m_pool;
    std::vector<std::string> log;
};

// Each case replays its acts on a new state and compares only the end result: the full log, the
// status and whether the state still runs.
TEST_F(HenshinTest, StepsPassTheTransitionsInOrderOnceTheirTimeHasCome) {
    enum Op { Run, Step, Pause, Stop };
    struct Act {
        Op op;
        // Read by Step only; the default lets the other acts be written as {Run} or {Pause}.
        float dt = 0;
    };
    struct Case {
        const char* what;
        std::vector<Act> acts;
        std::vector<std::string> log;
        int status;
        // Stays true while the state is paused: a pause holds the time but does not end the run.
        bool running;
    };
    // Prepare 2.18 s, keep 3 s, cancel 0.9 s: the ends at 2.18, 5.18 and 6.08.
    const Case cases[] = {
        {"one step of 10 s passes all four",
         {{Run}, {Step, 10}},
         {"prepare", "keeping", "cancel", "none"},
         kNone,
         false},
        {"the first step begins the prepare", {{Run}, {Step, 0.1f}}, {"prepare"}, kPrepare, true},
        {"past the prepare's end: keeping",
         {{Run}, {Step, 1}, {Step, 1.5f}},
         {"prepare", "keeping"},
         kKeeping,
         true},
        {"into the cancel",
         {{Run}, {Step, 2}, {Step, 3.5f}},
         {"prepare", "keeping", "cancel"},
         kCancel,
         true},
        {"a step before the run changes nothing", {{Step, 10}}, {}, kNone, false},
        {"paused while keeping: nothing more",
         {{Run}, {Step, 3}, {Pause}, {Step, 10}},
         {"prepare", "keeping"},
         kKeeping,
         true},
        {"a second pause resumes",
         {{Run}, {Step, 3}, {Pause}, {Step, 10}, {Pause}, {Step, 10}},
         {"prepare", "keeping", "cancel", "none"},
         kNone,
         false},
        {"stop while preparing passes the rest in order",
         {{Run}, {Step, 1}, {Stop}},
         {"prepare", "keeping", "cancel", "none"},
         kNone,
         false},
        {"stop while paused changes nothing",
         {{Run}, {Step, 1}, {Pause}, {Stop}},
         {"prepare"},
         kPrepare,
         true},
        {"a run restarts from none",
         {{Run}, {Step, 10}, {Run}, {Step, 3}},
         {"prepare", "keeping", "cancel", "none", "prepare", "keeping"},
         kKeeping,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The log belongs to the fixture, not to the case, so the previous case's transitions
        // would otherwise be compared too.
        log.clear();
        CRVTimeLimitHenshin henshin;
        henshin.init();
        // Takes the lengths of the phases, not their ends. In the case "into the cancel" the steps
        // add up to 2 + 3.5 = 5.5 s, which is past the keeping's end at 5.18 but short of 6.08, so
        // the cancel is entered and not left.
        henshin.setTime(2.18f, 3, 0.9f);
        // Has to follow init(), which empties the callback slots.
        arm(henshin);
        for (const Act& act : c.acts) {
            switch (act.op) {
            case Run:
                henshin.run();
                break;
            case Step:
                henshin.stepHenshin(act.dt);
                break;
            case Pause:
                henshin.pause();
                break;
            case Stop:
                henshin.stop();
                break;
            }
        }
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(henshin.getStatus(), c.status);
        EXPECT_EQ(henshin.isRunning(), c.running);
    }
}

TEST_F(HenshinTest, TheEndsAddUpAndAMissingCallbackIsSkipped) {
    CRVTimeLimitHenshin henshin;
    henshin.init();
    henshin.setTime(1, 2, 3);
    EXPECT_FLOAT_EQ(henshin.getPrepareEnd(), 1);
    EXPECT_FLOAT_EQ(henshin.getKeepingEnd(), 3);
    EXPECT_FLOAT_EQ(henshin.getCancelEnd(), 6);
    henshin.setPrepareToKeepingCallback(logging("keeping"));
    henshin.setCancelToNoneCallback(logging("none"));
    henshin.run();
    // 4 s lies between the keeping's end at 1 + 2 = 3 and the cancel's end at 6. Two transitions
    // on the way have no callback: the status moves on through them all the same, and only
    // "keeping" is logged.
    henshin.stepHenshin(4);
    EXPECT_EQ(henshin.getStatus(), kCancel);
    EXPECT_EQ(log, std::vector<std::string>{"keeping"});
    henshin.setKeepingToCancelCallback(logging("cancel")); // replaces nothing, too late to run
    // 4 + 2 is exactly the cancel's end, so an end counts as passed when the time equals it, not
    // only when it is exceeded.
    henshin.stepHenshin(2);
    EXPECT_EQ(log, (std::vector<std::string>{"keeping", "none"}));
    EXPECT_FALSE(henshin.isRunning());
}

TEST_F(HenshinTest, ACallbackThatStopsTheStateDoesNotRunTheLaterOnesTwice) {
    CRVTimeLimitHenshin henshin;
    henshin.init();
    henshin.setTime(1, 1, 1);
    arm(henshin);
    // stop() passes the remaining transitions from within the step that is still running this
    // callback. When control returns to that step, it must see that the state is over and not pass
    // them again.
    henshin.setPrepareToKeepingCallback(engine::CallFunc::create([&] {
        log.push_back("keeping");
        henshin.stop();
    }));
    henshin.run();
    // 1.5 s is past the prepare's end at 1 but before the keeping's end at 2, so "cancel" and
    // "none" can only come from the stop.
    henshin.stepHenshin(1.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"prepare", "keeping", "cancel", "none"}));
    EXPECT_FALSE(henshin.isRunning());
}

// A state whose keeping and cancel end together waits, paused by the
// keeping's end, until it is resumed: the same step does not pass on to
// its end.
TEST_F(HenshinTest, ACallbackThatPausesTheStateEndsTheStep) {
    CRVTimeLimitHenshin henshin;
    henshin.init();
    // A cancel of zero length puts the ends at 1, 3 and 3: without the pause, one long step would
    // go through the cancel and out of it.
    henshin.setTime(1, 2, 0);
    arm(henshin);
    henshin.setKeepingToCancelCallback(engine::CallFunc::create([&] {
        log.push_back("cancel");
        henshin.pause();
    }));
    henshin.run();
    henshin.stepHenshin(10);
    EXPECT_EQ(log, (std::vector<std::string>{"prepare", "keeping", "cancel"}));
    EXPECT_EQ(henshin.getStatus(), kCancel);
    henshin.stepHenshin(10);
    EXPECT_EQ(henshin.getStatus(), kCancel) << "paused";
    // pause() is a toggle, so this second call resumes.
    henshin.pause();
    // No time needs to be added: the end was reached before the pause, and the next step of any
    // length acts on it.
    henshin.stepHenshin(0);
    EXPECT_EQ(log, (std::vector<std::string>{"prepare", "keeping", "cancel", "none"}));
    EXPECT_FALSE(henshin.isRunning());
}

TEST_F(HenshinTest, StatesReleaseTheirCallbacksAndAreDeletedThroughTheirBase) {
    // The unique_ptr below deletes the derived state through a CRVHenshin pointer, which is
    // undefined behaviour without a virtual destructor.
    static_assert(std::has_virtual_destructor_v<CRVHenshin>);
    engine::CallFunc* callback = logging("kept");
    // The test's own reference keeps the callback alive, so that its count can still be read after
    // the states have let go of it.
    callback->retain();
    // A baseline instead of a fixed number: the checks depend only on what the slots add and give
    // back.
    const unsigned alone = callback->retainCount();

    std::unique_ptr<CRVHenshin> timed = std::make_unique<CRVTimeLimitHenshin>();
    timed->setCancelToNoneCallback(callback);
    EXPECT_EQ(callback->retainCount(), alone + 1);
    timed.reset(); // through the base
    EXPECT_EQ(callback->retainCount(), alone);

    CRVTimeLimitHenshin reused;
    reused.setNoneToPrepareCallback(callback);
    reused.setPrepareToKeepingCallback(callback);
    // One reference for each slot, even when two slots hold the same callback.
    EXPECT_EQ(callback->retainCount(), alone + 2);
    reused.init(); // clears the slots, releasing what they held
    EXPECT_EQ(callback->retainCount(), alone);
    reused.setNoneToPrepareCallback(callback);
    reused.cleanCallBack();
    EXPECT_EQ(callback->retainCount(), alone);
    // Balances the retain() above.
    callback->release();
}

TEST_F(HenshinTest, TheSectionLimitedStateRunsTheBaseInit) {
    CRVSectionLimitHenshin henshin;
    engine::CallFunc* callback = logging("kept");
    callback->retain();
    const unsigned alone = callback->retainCount();
    henshin.setNoneToPrepareCallback(callback);
    // Puts the state into a run first, so that the checks after init() show a real change and not
    // just the values of a new object.
    henshin.run();
    ASSERT_TRUE(henshin.isRunning());
    henshin.init();
    EXPECT_FALSE(henshin.isRunning());
    EXPECT_EQ(henshin.getStatus(), kNone);
    EXPECT_EQ(callback->retainCount(), alone) << "the callbacks cleared";
    EXPECT_EQ(henshin.getSectionLimit(), 0);
    henshin.run();
    henshin.stepHenshin(5);
    EXPECT_EQ(henshin.getStatus(), kNone) << "its stepping is empty";
    EXPECT_FALSE(henshin.isLimit());
    henshin.reset();
    EXPECT_EQ(henshin.getSections(), 0);
    // The qualified name bypasses the empty override and calls the base's stepping, here without
    // an argument.
    henshin.CRVHenshin::stepHenshin();
    EXPECT_FALSE(henshin.isRunning());
    callback->release();
}

// The growth is raised to 0.6 and multiplied by the time: a growth of 1 leaves the time as it is,
// 0 gives 0, and a time of 2 with growth 4 gives 2 x 2.2974 = 4.5948.
TEST_F(HenshinTest, TheKeepingTimeGrowsWithThePowerPointSixOfTheGrowth) {
    const struct {
        float time, growth, keeping;
    } cases[] = {
        {10, 1, 10},
        {10, 2, 15.157166f}, // about 15.16
        {3, 0, 0},
        {2, 4, 4.5947938f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(HenshinCalculateHelper::calculateKeepingTime(c.time, c.growth), c.keeping, 1e-5f)
            << c.time << " x " << c.growth << "^0.6";
}

} // namespace
