/*
 * Checks how actions built from other actions divide time among their parts: sequences, spawns,
 * repeats, speed changes and redirected targets. Some tests call update with a fraction of the
 * total duration to look at one exact moment, while others step in seconds through drive, the
 * manager or the action itself to cover clock starts, leftovers and completion. The observed
 * results are node positions, rotations and visibility, plus logs or counters filled by callback
 * actions. A direct update or step needs a target first, either through startWithTarget or by
 * adding the action to the manager.
 */
#include "ActionTestSupport.h"

#include "engine/actions/Actions.h"

#include <functional>

using namespace engine;
using namespace engine::testing;

namespace {

// A callback action that appends a name to a log.
CallFunc* note(std::vector<std::string>& log, const char* name) {
    // The log is captured by reference and the name as a bare pointer, so both must outlive the
    // last run of the action. String literals and a log declared before the action meet this.
    return CallFunc::create([&log, name] { log.push_back(name); });
}

// How a test drives an action to its end: a list of step lengths, the last
// repeated until the action is done.
struct Stepping {
    // Printed with a failed expectation, to tell which stepping broke.
    const char* name;
    // Lengths in seconds; must not be empty, because drive indexes up to size() - 1.
    std::vector<float> steps;
};

// The same composite must give the same result under each of these. The long step starts with 0
// because a first step only starts the clock; the 1000 that follows then has to cross every part
// at once. The uneven list mixes steps shorter and longer than the parts, so boundaries fall
// inside steps.
const Stepping kSteppings[] = {
    {"sixtieths", {1 / 60.0f}},
    {"quarters", {0.25f}},
    {"one long step", {0, 1000}},
    {"uneven", {0.01f, 0.7f, 0.05f, 1.3f, 0.001f, 0.4f}},
};

// Steps the action directly (as the manager would) until it is done.
int drive(Action* action, Node* target, const std::vector<float>& steps, int maxSteps = 100000) {
    // Without the manager nobody else sets the target, and step needs one.
    action->startWithTarget(target);
    int n = 0;
    while (!action->isDone() && n < maxSteps) {
        // Past the end of the list the index stays on the last entry: with six lengths, n = 5, 6,
        // 7 and so on all use steps[5].
        action->step(steps[std::min<std::size_t>(n, steps.size() - 1)]);
        ++n;
    }
    // Reached on the step limit as well, so an action that never finishes is still stopped and the
    // test fails on its expectations instead of hanging.
    action->stop();
    return n;
}

} // namespace

class CompositeActions : public ActionFixture {};

// A sequence adds up its parts, a spawn takes the longest, a repeat multiplies, and instants count
// as 0. So 0.5 + 0 + 0.25 + 1 gives 1.75, a spawn of 1, 3 and an instant gives 3, and three runs
// of 0.5 + 0 give 1.5.
TEST_F(CompositeActions, TotalDurations) {
    struct Case {
        const char* name;
        // A factory rather than a finished action, so that each case is built only when the loop
        // reaches it.
        std::function<FiniteTimeAction*()> make;
        float duration;
    } cases[] = {
        {"sequence of two",
         [] {
             return Sequence::create({MoveBy::create(1, Point()), DelayTime::create(2)});
         },
         3},
        {"sequence of four",
         [] {
             return Sequence::create(
                 {DelayTime::create(0.5f), Show::create(), DelayTime::create(0.25f), DelayTime::create(1)});
         },
         1.75f},
        {"sequence of one", [] { return Sequence::create({DelayTime::create(2)}); }, 2},
        {"sequence of instants",
         [] {
             return Sequence::create({Show::create(), Hide::create()});
         },
         0},
        {"spawn",
         [] {
             return Spawn::create({DelayTime::create(1), DelayTime::create(3), Show::create()});
         },
         3},
        {"repeat", [] { return Repeat::create(DelayTime::create(0.25f), 6); }, 1.5f},
        {"repeat of a sequence",
         [] {
             return Repeat::create(Sequence::create({DelayTime::create(0.5f), Hide::create()}), 3);
         },
         1.5f},
        {"repeat none", [] { return Repeat::create(DelayTime::create(1), 0); }, 0},
        {"repeat of an instant", [] { return Repeat::create(Show::create(), 5); }, 0},
        {"targeted", [this] { return TargetedAction::create(node.get(), DelayTime::create(1.5f)); }, 1.5f},
        {"ease", [] { return EaseSineIn::create(DelayTime::create(2.5f)); }, 2.5f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(c.make()->getDuration(), c.duration) << c.name;
}

TEST_F(CompositeActions, StepsAreCountedToTheExactTotal) {
    // The first step only starts the clock; a total of T stepped by dt is
    // done after 1 + T / dt steps.
    struct Case {
        const char* name;
        std::function<Action*()> make;
        int steps;
    } cases[] = {
        {"sequence",
         [] {
             return Sequence::create({DelayTime::create(0.5f), DelayTime::create(0.5f)});
         },
         5},
        {"spawn",
         [] {
             return Spawn::create({DelayTime::create(0.25f), DelayTime::create(1)});
         },
         5},
        {"repeat", [] { return Repeat::create(DelayTime::create(0.25f), 4); }, 5},
        {"speed", [] { return Speed::create(DelayTime::create(2), 2); }, 5},
        {"instant sequence",
         [] {
             return Sequence::create({Show::create(), Hide::create()});
         },
         1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(drive(c.make(), node.get(), {0.25f}), c.steps) << c.name;
}

// Two equal parts of 1 s split the progress at 0.5. At 0.25 the first move is half done, giving x
// = 50; at 0.75 it is complete and the second is half done, giving (100, 50).
TEST_F(CompositeActions, SequenceRunsItsPartsInTurn) {
    Sequence* sequence =
        Sequence::create({MoveBy::create(1, Point(100, 0)), MoveBy::create(1, Point(0, 100))});
    sequence->startWithTarget(node.get());
    struct Probe {
        float t;
        Point at;
    } probes[] = {{0, {0, 0}}, {0.25f, {50, 0}}, {0.5f, {100, 0}}, {0.75f, {100, 50}}, {1, {100, 100}}};
    for (const Probe& p : probes) {
        sequence->update(p.t);
        EXPECT_NEAR(node->getPositionX(), p.at.x, 1e-3) << p.t;
        EXPECT_NEAR(node->getPositionY(), p.at.y, 1e-3) << p.t;
    }
}

// An instant has no length, so a step can jump right over its moment, as the long step does with
// "b" and "c" between the two moves. Each must still fire, once and in order, and the skipped
// moves must still land on their full distance.
TEST_F(CompositeActions, SequenceRunsEachInstantPartOnceHoweverItIsStepped) {
    for (const Stepping& stepping : kSteppings) {
        std::vector<std::string> log;
        // The moves are relative, so the end point only compares with (10, 10) if each stepping
        // starts from the origin.
        node->setPosition(0, 0);
        // Left-nested as scripts build it, with instants at both ends and
        // in the middle.
        Sequence* sequence =
            Sequence::create({note(log, "a"), MoveBy::create(1, Point(10, 0)), note(log, "b"), note(log, "c"),
                              MoveBy::create(0.5f, Point(0, 10)), note(log, "d")});
        drive(sequence, node.get(), stepping.steps);
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"})) << stepping.name;
        EXPECT_EQ(node->getPosition(), Point(10, 10)) << stepping.name;
    }
}

// Being updated at 1 a second time must leave a finished last part alone; a callback fired twice
// would show as a second "end".
TEST_F(CompositeActions, SequenceDoesNotRepeatAnInstantEndWhenUpdatedAtTheEndAgain) {
    std::vector<std::string> log;
    Sequence* sequence = Sequence::create({DelayTime::create(1), note(log, "end")});
    sequence->startWithTarget(node.get());
    sequence->update(1);
    sequence->update(1);
    EXPECT_EQ(log, (std::vector<std::string>{"end"}));
}

TEST_F(CompositeActions, SequenceOfInstantsRunsThemAllOnTheFirstStep) {
    std::vector<std::string> log;
    Sequence* sequence = Sequence::create({note(log, "1"), note(log, "2"), note(log, "3")});
    EXPECT_EQ(runToEnd(sequence, node.get(), 1 / 60.0f), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(CompositeActions, SequenceOfOneActionAndOfNone) {
    DelayTime* delay = DelayTime::create(1);
    Sequence* one = Sequence::create({delay});
    ASSERT_NE(one, nullptr);
    // The single action is held itself, not a copy of it.
    EXPECT_EQ(one->getActionOne(), delay);
    // With nothing to run there is no sequence: an empty list and a list of nulls both give null,
    // so callers have to check the result.
    EXPECT_EQ(Sequence::create({}), nullptr);
    EXPECT_EQ(Sequence::create({nullptr, nullptr}), nullptr);
}

// Both the order and the parts are reversed: first 3 s by (0, -100), then 1 s by (-100, 0).
// Progress 0.75 of the 4 s is therefore the exact boundary, where y is back at 0 and x has not
// moved yet.
TEST_F(CompositeActions, SequenceReverseRunsTheReversesBackwards) {
    Sequence* sequence =
        Sequence::create({MoveBy::create(1, Point(100, 0)), MoveBy::create(3, Point(0, 100))});
    auto* reversed = dynamic_cast<Sequence*>(sequence->reverse());
    ASSERT_NE(reversed, nullptr);
    EXPECT_FLOAT_EQ(reversed->getActionOne()->getDuration(), 3);
    node->setPosition(100, 100);
    reversed->startWithTarget(node.get());
    reversed->update(0.75f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
    reversed->update(1);
    EXPECT_EQ(node->getPosition(), Point(0, 0));

    // A part without a reverse leaves the sequence without one.
    EXPECT_EQ(Sequence::create({MoveBy::create(1, Point()), ScaleTo::create(1, 2)})->reverse(), nullptr);
}

// Progress refers to the longest part, here 2 s, so the move of 1 s is finished at 0.5. At 0.25,
// which is 0.5 s, x is 50 and the rotation 90 / 4 = 22.5. Afterwards the short part must hold its
// end value and the instant must not fire again.
TEST_F(CompositeActions, SpawnRunsItsPartsTogether) {
    std::vector<std::string> log;
    Spawn* spawn =
        Spawn::create({MoveBy::create(1, Point(100, 0)), RotateBy::create(2, 90), note(log, "now")});
    EXPECT_FLOAT_EQ(spawn->getDuration(), 2);
    spawn->startWithTarget(node.get());
    spawn->update(0);
    EXPECT_EQ(log.size(), 1u);
    spawn->update(0.25f);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_NEAR(node->getRotation(), 22.5f, 1e-3);
    spawn->update(0.5f);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    spawn->update(1);
    EXPECT_NEAR(node->getPositionX(), 100, 1e-3);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3);
    EXPECT_EQ(log.size(), 1u);
}

// Each repetition of the relative move starts where the previous one ended, so three give 30. If
// one were skipped by a long step, or restarted from the origin, x would fall short.
TEST_F(CompositeActions, RepeatBuildsOnEachRepetition) {
    for (const Stepping& stepping : kSteppings) {
        node->setPosition(0, 0);
        drive(Repeat::create(MoveBy::create(1, Point(10, 0)), 3), node.get(), stepping.steps);
        EXPECT_FLOAT_EQ(node->getPositionX(), 30) << stepping.name;
    }
}

// Four repetitions with two instants each make 8 entries, with "start" at the even and "end" at
// the odd places. A count alone would miss instants fired in the wrong order at a boundary.
TEST_F(CompositeActions, RepeatRunsInstantsOncePerRepetitionHoweverItIsStepped) {
    for (const Stepping& stepping : kSteppings) {
        std::vector<std::string> log;
        Repeat* repeat = Repeat::create(
            Sequence::create({note(log, "start"), DelayTime::create(0.5f), note(log, "end")}), 4);
        drive(repeat, node.get(), stepping.steps);
        EXPECT_EQ(log.size(), 8u) << stepping.name;
        for (std::size_t i = 0; i < log.size(); ++i) {
            EXPECT_EQ(log[i], i % 2 ? "end" : "start") << stepping.name << " " << i;
        }
    }
}

TEST_F(CompositeActions, RepeatMidwayShowsTheCurrentRepetition) {
    Repeat* repeat = Repeat::create(MoveBy::create(1, Point(10, 0)), 4);
    repeat->startWithTarget(node.get());
    // One repetition takes up 0.25 of the progress, so 0.5625 * 4 = 2.25: two are complete and the
    // third is a quarter done, which puts x at 20 + 2.5.
    repeat->update(0.5f + 0.125f / 2); // 2.25 repetitions
    EXPECT_NEAR(node->getPositionX(), 22.5f, 1e-3);
    EXPECT_EQ(repeat->getCompleted(), 2u);
}

// With a duration of 0 there is no progress to divide, yet all five runs have to happen in the
// single step.
TEST_F(CompositeActions, RepeatOfAnInstantRunsItTheGivenNumberOfTimes) {
    int count = 0;
    Repeat* repeat = Repeat::create(CallFunc::create([&count] { ++count; }), 5);
    EXPECT_EQ(runToEnd(repeat, node.get(), 1 / 60.0f), 1);
    EXPECT_EQ(count, 5);
}

TEST_F(CompositeActions, RepeatForeverCarriesTimeOverIntoTheNextRun) {
    RepeatForever* forever = RepeatForever::create(MoveBy::create(1, Point(10, 0)));
    forever->startWithTarget(node.get());
    forever->step(0); // first tick
    for (int i = 0; i < 10; ++i)
        forever->step(0.25f);
    EXPECT_FALSE(forever->isDone());
    // 2.5 s of moves by 10 per second, restarting from where each run ended.
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    // Starts halfway through the third run: 0.5 s ends it, 1 s plays the whole fourth and 0.25 s
    // goes into the fifth. That is 4.25 s in total, or x = 42.5, so the leftover must survive more
    // than one restart within a step.
    forever->step(1.75f);
    EXPECT_NEAR(node->getPositionX(), 42.5f, 1e-3);
}

TEST_F(CompositeActions, RepeatForeverFiresItsCallbacksOnSchedule) {
    int count = 0;
    RepeatForever* forever = RepeatForever::create(
        Sequence::create({DelayTime::create(0.5f), CallFunc::create([&count] { ++count; })}));
    manager->addAction(forever, node.get(), false);
    for (int i = 0; i < 25; ++i)
        manager->update(0.125f);
    EXPECT_EQ(count, 6); // 3 s after the first tick
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    forever->step(2.0f);
    EXPECT_EQ(count, 10);
}

// The first step starts the clock, then 0.25 s at speed 2 plays 0.5 of the 2 s, giving x = 25. One
// second at 0.5 adds another 0.5 s, and 0.25 s at 4 adds the last 1 s. A new speed applies to
// later steps only and does not rescale what has been played.
TEST_F(CompositeActions, SpeedScalesTime) {
    Speed* speed = Speed::create(MoveBy::create(2, Point(100, 0)), 2);
    speed->startWithTarget(node.get());
    speed->step(0.25f);
    speed->step(0.25f);
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    speed->setSpeed(0.5f);
    speed->step(1);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    EXPECT_FALSE(speed->isDone());
    speed->setSpeed(4);
    speed->step(0.25f);
    EXPECT_TRUE(speed->isDone());
    EXPECT_FLOAT_EQ(node->getPositionX(), 100);
}

// Nested sequences and a repeat must all unwind within one step, whether the action was already
// under way or not. In the second pass the long step is also the very first, and is still expected
// to finish everything.
TEST_F(CompositeActions, ALongSpeedStepFinishesEveryRemainingPart) {
    for (bool steppedBefore : {true, false}) {
        std::vector<std::string> log;
        node->setPosition(0, 0);
        Sequence* tour = Sequence::create(
            {Sequence::create({MoveBy::create(1, Point(10, 0)), note(log, "a")}),
             Sequence::create(
                 {note(log, "b"),
                  Repeat::create(Sequence::create({DelayTime::create(0.5f), note(log, "r")}), 2)}),
             MoveBy::create(2, Point(0, 10)), note(log, "end")});
        Speed* speed = Speed::create(tour, 1);
        manager->addAction(speed, node.get(), false);
        if (steppedBefore) {
            manager->update(1 / 60.0f);
            manager->update(1 / 60.0f);
        }
        speed->step(100);
        EXPECT_TRUE(speed->isDone()) << steppedBefore;
        EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "r", "r", "end"})) << steppedBefore;
        EXPECT_EQ(node->getPosition(), Point(10, 10)) << steppedBefore;
        // Lets the manager see that the action is done and drop it; the log must not grow on the
        // way.
        manager->update(1 / 60.0f);
        EXPECT_EQ(node->numberOfRunningActions(), 0u);
        EXPECT_EQ(log.size(), 5u);
    }
}

// The inner action has its own clean-up: at 0.1 s the blink has hidden the node, and only its stop
// makes the node visible again. The null target shows that the stop got through to it.
TEST_F(CompositeActions, SpeedStopStopsItsInnerAction) {
    Blink* blink = Blink::create(1, 3);
    Speed* speed = Speed::create(blink, 1);
    node->setVisible(true);
    speed->startWithTarget(node.get());
    speed->step(0);
    speed->step(0.1f);
    EXPECT_FALSE(node->isVisible());
    speed->stop();
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(blink->getTarget(), nullptr);
}

// The action is added under one node but moves another, so the manager counts it for the node it
// was added to.
TEST_F(CompositeActions, TargetedActionMovesItsOwnTarget) {
    RefPtr<Node> other = makeNode();
    TargetedAction* targeted = TargetedAction::create(other.get(), MoveBy::create(1, Point(5, 0)));
    EXPECT_EQ(targeted->getForcedTarget(), other.get());
    runToEnd(targeted, node.get(), 0.25f);
    EXPECT_EQ(other->getPosition(), Point(5, 0));
    EXPECT_EQ(node->getPosition(), Point(0, 0));
}

// Original and copy run side by side on two nodes at different progress; shared parts would mix up
// their targets. At 0.75 of 2 s the original has turned 45 degrees, while at 0.25 the copy is
// halfway through its move and has not turned.
TEST_F(CompositeActions, CopiesAreDeep) {
    Sequence* original = Sequence::create({MoveBy::create(1, Point(10, 0)), RotateBy::create(1, 90)});
    RefPtr<Sequence> copy = adopt(copyAction(original));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->getActionOne(), original->getActionOne());
    EXPECT_FLOAT_EQ(copy->getDuration(), 2);
    RefPtr<Node> other = makeNode();
    original->startWithTarget(node.get());
    copy->startWithTarget(other.get());
    original->update(0.75f);
    copy->update(0.25f);
    EXPECT_NEAR(node->getRotation(), 45, 1e-3);
    EXPECT_NEAR(other->getPositionX(), 5, 1e-3);
    EXPECT_FLOAT_EQ(other->getRotation(), 0);

    struct Case {
        const char* name;
        std::function<Action*()> make;
    } cases[] = {
        {"spawn",
         [] {
             return Spawn::create({DelayTime::create(1), DelayTime::create(2)});
         }},
        {"repeat", [] { return Repeat::create(DelayTime::create(1), 3); }},
        {"repeat forever", [] { return RepeatForever::create(DelayTime::create(1)); }},
        {"speed", [] { return Speed::create(DelayTime::create(1), 3); }},
        {"targeted", [this] { return TargetedAction::create(node.get(), DelayTime::create(1)); }},
    };
    for (const Case& c : cases) {
        Action* action = c.make();
        RefPtr<Action> copied = adopt(copyAction(action));
        ASSERT_TRUE(copied) << c.name;
        // Compares the dynamic types, since a copy made by a base class would lose the derived
        // behaviour.
        EXPECT_EQ(typeid(*copied), typeid(*action)) << c.name;
    }
    // The cases are picked by index, and the static_cast relies on it: 3 must stay the speed case
    // and 1 the repeat case when the table changes. copy returns a reference the caller owns,
    // hence the release by hand.
    auto* speedCopy = static_cast<Speed*>(cases[3].make()->copy());
    EXPECT_FLOAT_EQ(speedCopy->getSpeed(), 3);
    speedCopy->release();
    auto* repeatCopy = static_cast<Repeat*>(cases[1].make()->copy());
    EXPECT_EQ(repeatCopy->getTimes(), 3u);
    repeatCopy->release();
}
