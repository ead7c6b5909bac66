/*
 * Checks how a parallel node combines the results of children that are ticked in the same pass.
 * Two policies decide when the node fails and when it succeeds, and a table runs through their
 * combinations tick by tick. The other tests cover what the node remembers between ticks: which
 * children have finished, when they are reset, and what happens when a child is added or a break
 * arrives in the middle of a run.
 */
#include "ScriptedLeaf.h"

#include "src/core/behaviour/ParallelNode.h"

#include <gtest/gtest.h>

using namespace BehaviorTree;

namespace {

int g_agent = 0;
void* const kAgent = &g_agent;

// One policy pair with the scripts of two children. The length of results is also the number of
// ticks to run.
struct PolicyCase {
    const char* name;
    FAILURE_POLICY failure;
    SUCCESS_POLICY success;
    std::vector<BEHAVIOR_STATUS> a, b;
    std::vector<BEHAVIOR_STATUS> results;
};

} // namespace

TEST(Parallel, DecidesByItsPolicies) {
    // The digits in the names give the failure policy, then the success policy, with 1 for ALL and
    // 0 for ONE. Under 1,1 the node waits until no child is running and fails only if all failed,
    // so F beside R then S gives R, S. Under 0,1 a single success already ends the run while the
    // other child is still running.
    const PolicyCase cases[] = {
        {"1,1 one fails, one succeeds later", FAIL_ON_ALL, SUCCEED_ON_ALL, {F}, {R, S}, {R, S}},
        {"1,1 running while one runs after a failure",
         FAIL_ON_ALL,
         SUCCEED_ON_ALL,
         {F},
         {R, R, F},
         {R, R, F}},
        {"1,1 all succeed", FAIL_ON_ALL, SUCCEED_ON_ALL, {S}, {R, S}, {R, S}},
        {"1,0 one success is enough", FAIL_ON_ALL, SUCCEED_ON_ONE, {R}, {S}, {S}},
        {"1,0 all fail", FAIL_ON_ALL, SUCCEED_ON_ONE, {F}, {R, F}, {R, F}},
        {"0,0 failure at once", FAIL_ON_ONE, SUCCEED_ON_ONE, {R, F}, {R}, {R, F}},
        {"0,1 success on one", FAIL_ON_ONE, SUCCEED_ON_ALL, {R}, {S}, {S}},
        {"0,1 all running", FAIL_ON_ONE, SUCCEED_ON_ALL, {R}, {R}, {R, R}},
    };
    for (const PolicyCase& c : cases) {
        SCOPED_TRACE(c.name);
        ParallelNode parallel(c.failure, c.success);
        parallel.addChild(new ScriptedLeaf(c.a))->addChild(new ScriptedLeaf(c.b));
        for (size_t i = 0; i < c.results.size(); ++i)
            EXPECT_EQ(parallel.execute(kAgent), c.results[i]) << "tick " << i;
    }
}

// The quick child finishes on tick 1 and its result is kept while the slow one runs, so it still
// has one execution after tick 2. The third tick ends the run and resets both, which lets the
// fourth tick the quick child again.
TEST(Parallel, FinishedChildrenAreNotTickedAgainUntilTheReset) {
    ParallelNode parallel(FAIL_ON_ALL, SUCCEED_ON_ALL);
    auto* quick = new ScriptedLeaf({S});
    auto* slow = new ScriptedLeaf({R, R, S});
    parallel.addChild(quick)->addChild(slow);
    EXPECT_EQ(parallel.execute(kAgent), R);
    EXPECT_EQ(parallel.execute(kAgent), R);
    EXPECT_EQ(quick->executes, 1);
    EXPECT_EQ(parallel.execute(kAgent), S);
    EXPECT_EQ(quick->inits, 2) << "reset before the first tick and after the run";
    parallel.execute(kAgent);
    EXPECT_EQ(quick->executes, 2) << "a new run ticks every child again";
}

// Children are ticked in the order they were added, and the pass ends at the failure, so the later
// child doesn't run even once.
TEST(Parallel, FailurePolicyZeroStopsAtTheFailingChild) {
    ParallelNode parallel(FAIL_ON_ONE, SUCCEED_ON_ALL);
    auto* failing = new ScriptedLeaf({F});
    auto* later = new ScriptedLeaf({R});
    parallel.addChild(failing)->addChild(later);
    EXPECT_EQ(parallel.execute(kAgent), F);
    EXPECT_EQ(later->executes, 0);
}

// With FAIL_ON_ALL, having no children counts as all of them having failed. With FAIL_ON_ONE there
// is no child to decide either way, so the node keeps running on each tick.
TEST(Parallel, EmptyNodeFailsOrRunsByFailurePolicy) {
    ParallelNode all(FAIL_ON_ALL, SUCCEED_ON_ALL);
    ParallelNode allOne(FAIL_ON_ALL, SUCCEED_ON_ONE);
    ParallelNode one(FAIL_ON_ONE, SUCCEED_ON_ONE);
    EXPECT_EQ(all.execute(kAgent), F);
    EXPECT_EQ(allOne.execute(kAgent), F);
    EXPECT_EQ(one.execute(kAgent), R);
    EXPECT_EQ(one.execute(kAgent), R);
}

// On the second tick the only child that took part fails, yet the node succeeds because of the
// late one, which was not ticked. After the reset both answer F and the node fails.
TEST(Parallel, ChildAddedDuringARunCountsAsSucceeded) {
    ParallelNode parallel(FAIL_ON_ALL, SUCCEED_ON_ALL);
    auto* failing = new ScriptedLeaf({R, F});
    parallel.addChild(failing);
    EXPECT_EQ(parallel.execute(kAgent), R);
    auto* late = new ScriptedLeaf({F});
    parallel.addChild(late);
    EXPECT_EQ(parallel.execute(kAgent), S) << "the late child counts as a success";
    EXPECT_EQ(late->executes, 0);
    EXPECT_EQ(parallel.execute(kAgent), F) << "after the reset it takes part";
    EXPECT_EQ(late->executes, 1);
}

TEST(Parallel, BreakEndsThePass) {
    ParallelNode parallel(FAIL_ON_ALL, SUCCEED_ON_ALL);
    auto* first = new ScriptedLeaf({R});
    auto* second = new ScriptedLeaf({R});
    parallel.addChild(first)->addChild(second);
    first->onExecute = [&] { parallel.breakExecute(true); };
    EXPECT_EQ(parallel.execute(kAgent), R);
    EXPECT_EQ(second->executes, 0);
    // The hook would break the next pass as well, so it is removed before checking that the second
    // child gets its turn.
    first->onExecute = nullptr;
    parallel.execute(kAgent);
    EXPECT_EQ(second->executes, 1);
}
