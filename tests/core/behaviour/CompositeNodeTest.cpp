/*
 * Builds small trees from composite nodes and scripted leaves, ticks them by hand, and checks the
 * returned status, the current index and the counters that the leaves keep. A leaf's script fixes
 * what a parent sees on each tick, so an expected result can be traced tick by tick. Composites
 * take ownership of leaves made with new, so the raw pointers held by a test stay valid only while
 * the parent lives. Most cases need several ticks in a row, since what they check is the state a
 * node carries from one tick to the next.
 */
#include "ScriptedLeaf.h"

#include "src/core/behaviour/CountLimitNode.h"
#include "src/core/behaviour/PriorityNode.h"
#include "src/core/behaviour/RandomInRangeNode.h"
#include "src/core/behaviour/RepeatNode.h"
#include "src/core/behaviour/SequentialNode.h"

#include <gtest/gtest.h>

using namespace BehaviorTree;

namespace {

// Only the address matters: leaves record the agent pointer and never read through it, so any
// non-null object will do to tell it from the null agent.
int g_agent = 0;
void* const kAgent = &g_agent;

} // namespace

// With a limit of 2, the first two runs succeed and raise the count, and the third fails even
// though there is no child that could have failed.
TEST(EmptyComposite, ResultsWithoutChildren) {
    SequentialNode sequence;
    RepeatNode repeat(3);
    CountLimitNode limit(2, false);
    EXPECT_EQ(sequence.execute(kAgent), S);
    EXPECT_EQ(repeat.execute(kAgent), S);
    EXPECT_EQ(limit.execute(kAgent), S);
    EXPECT_EQ(limit.count(), 1);
    EXPECT_EQ(limit.execute(kAgent), S);
    EXPECT_EQ(limit.execute(kAgent), F) << "the limit counts runs without a child too";
}

// The outer leaf is added twice, before and after the inner node. The count of 2 is one deletion
// of that leaf plus one of the inner node's leaf, so a duplicate child must not be deleted twice.
TEST(EmptyComposite, DeletingAParentDeletesEveryChildOnce) {
    int destroyed = 0;
    {
        auto* sequence = new SequentialNode();
        auto* leaf = new ScriptedLeaf({S}, &destroyed);
        auto* inner = new PriorityNode();
        inner->addChild(new ScriptedLeaf({S}, &destroyed));
        sequence->addChild(leaf)->addChild(inner)->addChild(leaf);
        delete sequence;
    }
    EXPECT_EQ(destroyed, 2);
}

// Tick 1 passes the first child and stops at the second, leaving the index at 1. Tick 2 asks only
// the second child again, and tick 3 finishes it and goes on to the third in the same tick. That
// gives 1, 3 and 1 executions, and the index returns to 0 for the next run.
TEST(Sequence, RunsChildrenInOrderAndResumesARunningChild) {
    SequentialNode sequence;
    auto* first = new ScriptedLeaf({S});
    auto* second = new ScriptedLeaf({R, R, S});
    auto* third = new ScriptedLeaf({S});
    sequence.addChild(first)->addChild(second)->addChild(third);

    EXPECT_EQ(sequence.execute(kAgent), R);
    EXPECT_EQ(sequence.currentIndex(), 1);
    EXPECT_EQ(sequence.execute(kAgent), R);
    EXPECT_EQ(sequence.execute(kAgent), S);
    EXPECT_EQ(first->executes, 1);
    EXPECT_EQ(second->executes, 3);
    EXPECT_EQ(third->executes, 1);
    EXPECT_EQ(third->lastExecuteAgent, kAgent);
    EXPECT_EQ(sequence.currentIndex(), 0);
}

// Both ways of finishing, all succeeded or one failed, must reset the children. The third child is
// reset even in the failing case, where it was never ticked, and the agent passed is null, so a
// leaf's init can't rely on having one.
TEST(Sequence, FinishingResetsEveryChildWithANullAgent) {
    struct Case {
        std::vector<BEHAVIOR_STATUS> second;
        BEHAVIOR_STATUS result;
    };
    for (const Case& c : {Case{{S}, S}, Case{{F}, F}}) {
        SequentialNode sequence;
        auto* first = new ScriptedLeaf({S});
        auto* second = new ScriptedLeaf(c.second);
        auto* third = new ScriptedLeaf({S});
        sequence.addChild(first)->addChild(second)->addChild(third);
        first->initAgents.clear();
        EXPECT_EQ(sequence.execute(kAgent), c.result);
        EXPECT_EQ(sequence.currentIndex(), 0);
        ASSERT_EQ(first->initAgents.size(), 1u);
        EXPECT_EQ(first->initAgents[0], nullptr);
        EXPECT_EQ(third->inits, 1);
        EXPECT_EQ(third->executes, c.result == S ? 1 : 0);
    }
}

// The hook sets the break while the first child is being ticked. The sequence still takes that
// child's success and moves the index to 1, then returns S before the second child runs. This S
// therefore doesn't mean that the sequence is complete, which is why the index is not back at 0.
TEST(Sequence, BreakDuringATickStopsAfterTheCurrentChild) {
    SequentialNode sequence;
    auto* first = new ScriptedLeaf({S});
    auto* second = new ScriptedLeaf({S});
    sequence.addChild(first)->addChild(second);
    first->onExecute = [&] { sequence.breakExecute(true); };

    EXPECT_EQ(sequence.execute(kAgent), S);
    EXPECT_EQ(second->executes, 0);
    EXPECT_EQ(sequence.currentIndex(), 1);
    EXPECT_TRUE(second->lastBreak) << "the break reaches every child";

    // A break set before the tick has no effect: execute clears it.
    first->onExecute = nullptr;
    sequence.breakExecute(true);
    EXPECT_EQ(sequence.execute(kAgent), S);
    EXPECT_EQ(second->executes, 1);
    EXPECT_EQ(sequence.currentIndex(), 0);
}

// An index of -1 means that no child is running; after a finished run it is -1 whatever the
// result. Only a running child leaves its own index behind, here 1. The last child is ticked only
// when both before it fail.
TEST(Priority, FirstChildThatDoesNotFailDecides) {
    struct Case {
        const char* name;
        std::vector<BEHAVIOR_STATUS> a, b, c;
        BEHAVIOR_STATUS result;
        int index;
        int cTicks;
    };
    const Case cases[] = {
        {"first succeeds", {S}, {S}, {S}, S, -1, 0},
        {"second succeeds", {F}, {S}, {S}, S, -1, 0},
        {"second runs", {F}, {R}, {S}, R, 1, 0},
        {"all fail", {F}, {F}, {F}, F, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PriorityNode selector;
        auto* last = new ScriptedLeaf(c.c);
        selector.addChild(new ScriptedLeaf(c.a))->addChild(new ScriptedLeaf(c.b))->addChild(last);
        EXPECT_EQ(selector.execute(kAgent), c.result);
        EXPECT_EQ(selector.currentIndex(), c.index);
        EXPECT_EQ(last->executes, c.cTicks);
    }
}

// Unlike the sequence, which resets with null when it finishes, the selector initialises its
// children with the real agent when a run begins. The success on the second tick ends the run
// without another init, so the second child's count reaches 2 only on the third tick.
TEST(Priority, InitialisesChildrenOnlyAtTheStartOfARun) {
    PriorityNode selector;
    auto* first = new ScriptedLeaf({F});
    auto* second = new ScriptedLeaf({R, S});
    selector.addChild(first)->addChild(second);

    EXPECT_EQ(selector.execute(kAgent), R);
    EXPECT_EQ(first->inits, 1);
    EXPECT_EQ(second->inits, 1);
    EXPECT_EQ(first->initAgents[0], kAgent);
    EXPECT_EQ(selector.execute(kAgent), S);
    EXPECT_EQ(first->executes, 1) << "the running child resumes";
    EXPECT_EQ(second->inits, 1);
    selector.execute(kAgent);
    EXPECT_EQ(second->inits, 2);
}

// The failure moves the index to 1 before the break ends the tick, so F is returned with a child
// still untried. The next tick continues at that child and doesn't ask the first one again.
TEST(Priority, BreakAfterAFailedChildKeepsTheNextIndex) {
    PriorityNode selector;
    auto* first = new ScriptedLeaf({F});
    auto* second = new ScriptedLeaf({S});
    selector.addChild(first)->addChild(second);
    first->onExecute = [&] { selector.breakExecute(true); };

    EXPECT_EQ(selector.execute(kAgent), F);
    EXPECT_EQ(selector.currentIndex(), 1);
    EXPECT_EQ(second->executes, 0);
    EXPECT_EQ(selector.execute(kAgent), S);
    EXPECT_EQ(first->executes, 1);
}

// A success below the target gives R, and reaching the target gives S and starts a new count. A
// failure is passed on but keeps the count: with target 3 and S, F, S, S the count goes 1, 1, 2,
// 3, giving R, F, R, S. A running child adds nothing, -1 never finishes, and 0 succeeds without
// ticking the child.
TEST(Repeat, CountsSuccessesOfItsFirstChild) {
    struct Case {
        int target;
        std::vector<BEHAVIOR_STATUS> child;
        std::vector<BEHAVIOR_STATUS> results;
    };
    const Case cases[] = {
        {2, {S}, {R, S, R, S}}, {-1, {S}, {R, R, R, R}}, {3, {S, F, S}, {R, F, R, S}},
        {2, {R, S}, {R, R, S}}, {0, {S}, {S, S}},
    };
    for (const Case& c : cases) {
        RepeatNode repeat(c.target);
        auto* child = new ScriptedLeaf(c.child);
        repeat.addChild(child);
        for (size_t i = 0; i < c.results.size(); ++i)
            EXPECT_EQ(repeat.execute(kAgent), c.results[i]) << "target " << c.target << " tick " << i;
        if (c.target == 0) {
            EXPECT_EQ(child->executes, 0);
        }
    }
}

TEST(Repeat, InitResetsTheCountAndTheOnlyChild) {
    RepeatNode repeat(3);
    auto* child = new ScriptedLeaf({S});
    repeat.addChild(child);
    repeat.execute(kAgent);
    repeat.execute(kAgent);
    EXPECT_EQ(repeat.count(), 2);
    repeat.init(kAgent);
    EXPECT_EQ(repeat.count(), 0);
    EXPECT_EQ(child->inits, 1);
}

// A run is counted once however many ticks it takes. S is the first run, R and F together are the
// second, and the fourth tick fails at the limit without reaching the child, whose script would
// have answered S.
TEST(CountLimit, StopsTickingAtTheLimit) {
    CountLimitNode limit(2, false);
    auto* child = new ScriptedLeaf({S, R, F, S});
    limit.addChild(child);
    EXPECT_EQ(limit.execute(kAgent), S);
    EXPECT_EQ(limit.execute(kAgent), R);
    EXPECT_EQ(limit.execute(kAgent), F);
    EXPECT_EQ(limit.execute(kAgent), F);
    EXPECT_EQ(child->executes, 3);
    EXPECT_EQ(child->inits, 2) << "the child is reset after each finished run";
    limit.init(kAgent);
    EXPECT_EQ(limit.execute(kAgent), F) << "the count survives init without reset";
}

// With the reset flag set, init gives the node its runs back. A limit of -1 never blocks.
TEST(CountLimit, ResetOnInitAndNoLimit) {
    CountLimitNode reset(1, true);
    reset.addChild(new ScriptedLeaf({S}));
    EXPECT_EQ(reset.execute(kAgent), S);
    EXPECT_EQ(reset.execute(kAgent), F);
    reset.init(kAgent);
    EXPECT_EQ(reset.execute(kAgent), S);

    CountLimitNode unlimited(-1, false);
    unlimited.addChild(new ScriptedLeaf({S}));
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(unlimited.execute(kAgent), S);
}

TEST(CountLimit, KeepsOnlyTheFirstChild) {
    CountLimitNode limit(5, false);
    auto* first = new ScriptedLeaf({S});
    // This leaf lives on the stack because the limit node refuses a second child and so doesn't
    // own it. If it were kept, the node would delete an object that was not made with new.
    ScriptedLeaf second({F});
    limit.addChild(first)->addChild(&second);
    EXPECT_EQ(limit.children().size(), 1u);
}

// Equal bounds make the draw predictable: 30 divided by 10 gives a threshold of 3, so the child
// fires on ticks 3 and 6. Its failure never shows in the timer's result. A divisor of 0 leaves the
// drawn number undivided.
TEST(RandomInRangeTimer, AlwaysRunsAndFiresItsChildAtTheThreshold) {
    RandomInRangeNode timer(30, 30, 10);
    auto* child = new ScriptedLeaf({F});
    timer.addChild(child);
    timer.init(kAgent);
    EXPECT_EQ(timer.threshold(), 3);
    for (int tick = 1; tick <= 6; ++tick)
        EXPECT_EQ(timer.execute(kAgent), R);
    EXPECT_EQ(child->executes, 2);

    RandomInRangeNode noDivisor(4, 4, 0);
    EXPECT_EQ(noDivisor.threshold(), 4);
    EXPECT_EQ(noDivisor.execute(kAgent), R) << "no child: the timer still runs";
}

// The lower bound can be drawn and the upper one can't. The divisor of 1 keeps the threshold on
// the same scale as the bounds.
TEST(RandomInRangeTimer, ThresholdStaysInRange) {
    RandomInRangeNode timer(10, 20, 1);
    for (int i = 0; i < 200; ++i) {
        timer.init(nullptr);
        ASSERT_GE(timer.threshold(), 10);
        ASSERT_LT(timer.threshold(), 20);
    }
}
