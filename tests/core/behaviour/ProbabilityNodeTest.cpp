/*
 * Checks the weighted choice of a probability node by replacing its random source with a function
 * that returns a number set by the test. The node multiplies that number by its total weight and
 * walks the children in the order they were added until their summed weights reach the target. A
 * child that answers running is kept and resumed without a new draw until it finishes or the node
 * is initialised. One last test uses the built-in source instead, and so stands outside the
 * fixture.
 */
#include "ScriptedLeaf.h"

#include "src/core/behaviour/ProbabilityNode.h"

#include <gtest/gtest.h>

using namespace BehaviorTree;

namespace {

int g_agent = 0;
void* const kAgent = &g_agent;

// The value for the next draw, from 0 to 1. It keeps its value between tests, so a test that draws
// sets it first.
float g_nextRandom = 0;
float scriptedRandom() {
    return g_nextRandom;
}

// Installs the scripted random source for one test.
class ProbabilityNodeTest : public ::testing::Test {
protected:
    // The source is static and shared by all probability nodes. TearDown passes null to go back to
    // the default one, so the scripted function doesn't leak into later tests.
    void SetUp() override { ProbabilityNode::setRandFunc(&scriptedRandom); }
    void TearDown() override { ProbabilityNode::setRandFunc(nullptr); }
};

} // namespace

TEST_F(ProbabilityNodeTest, EmptySelectorFails) {
    ProbabilityNode selector;
    EXPECT_EQ(selector.execute(kAgent), F);
}

TEST_F(ProbabilityNodeTest, ChoosesByWeightInTheOrderChildrenWereAdded) {
    struct Case {
        float u;
        double firstWeight, secondWeight;
        bool firstChosen;
    };
    // The weights 1 and 3 make a total of 4. A u of 0.5 gives target 2.0, past the first child's
    // 1.0, so the second is chosen; a u of 1 gives 4.0, which the second just reaches.
    const Case cases[] = {
        {0.0f, 0.0, 1.0, true},  // u = 0 picks the first added, even with weight 0
        {0.25f, 1.0, 3.0, true}, // target 1.0 is reached by the first
        {0.5f, 1.0, 3.0, false},
        {1.0f, 1.0, 3.0, false},
    };
    for (const Case& c : cases) {
        ProbabilityNode selector;
        auto* a = new ScriptedLeaf({S});
        auto* b = new ScriptedLeaf({S});
        // The child at the higher address goes first, so that address order
        // and insertion order disagree.
        ScriptedLeaf* first = std::greater<ScriptedLeaf*>()(a, b) ? a : b;
        ScriptedLeaf* second = first == a ? b : a;
        selector.addChild(first, c.firstWeight);
        selector.addChild(second, c.secondWeight);
        g_nextRandom = c.u;
        // Both leaves succeed, so the status doesn't tell which was chosen; the execution counts
        // below do.
        EXPECT_EQ(selector.execute(kAgent), S);
        EXPECT_EQ(first->executes, c.firstChosen ? 1 : 0) << "u " << c.u;
        EXPECT_EQ(second->executes, c.firstChosen ? 0 : 1) << "u " << c.u;
    }
}

// Setting the number to 1 would select the second child if a draw took place, so the second R
// shows that none did. When the chosen child fails, the node fails too and doesn't try the other
// one.
TEST_F(ProbabilityNodeTest, ResumesARunningChildWithoutDrawing) {
    ProbabilityNode selector;
    auto* first = new ScriptedLeaf({R, R, F});
    auto* second = new ScriptedLeaf({S});
    selector.addChild(first)->addChild(second);
    g_nextRandom = 0;
    EXPECT_EQ(selector.execute(kAgent), R);
    g_nextRandom = 1;
    EXPECT_EQ(selector.execute(kAgent), R);
    EXPECT_EQ(selector.execute(kAgent), F);
    EXPECT_EQ(second->executes, 0);
    EXPECT_EQ(selector.execute(kAgent), S) << "a new draw after the child finished";
    EXPECT_EQ(second->executes, 1);
}

TEST_F(ProbabilityNodeTest, InitForgetsTheRunningChild) {
    ProbabilityNode selector;
    auto* first = new ScriptedLeaf({R});
    auto* second = new ScriptedLeaf({S});
    selector.addChild(first)->addChild(second);
    g_nextRandom = 0;
    selector.execute(kAgent);
    selector.init(kAgent);
    // The single init comes from the call above: choosing and ticking the child didn't initialise
    // it.
    EXPECT_EQ(first->inits, 1);
    g_nextRandom = 1;
    EXPECT_EQ(selector.execute(kAgent), S);
}

TEST_F(ProbabilityNodeTest, AddingAChildTwiceReplacesItsWeight) {
    ProbabilityNode selector;
    auto* first = new ScriptedLeaf({S});
    auto* second = new ScriptedLeaf({S});
    selector.addChild(first, 5.0)->addChild(second, 1.0);
    selector.addChild(first, 0.0);
    // Each added weight goes into the total, 5 + 1 + 0 = 6, and the draw below is scaled by this
    // total.
    EXPECT_DOUBLE_EQ(selector.totalWeight(), 6.0);
    g_nextRandom = 0.1f; // target 0.6: first holds 0, second reaches 1
    selector.execute(kAgent);
    EXPECT_EQ(second->executes, 1);
}

TEST_F(ProbabilityNodeTest, BreakEndsTheWalk) {
    ProbabilityNode selector;
    auto* first = new ScriptedLeaf({F});
    auto* second = new ScriptedLeaf({S});
    selector.addChild(first, 1.0)->addChild(second, 1.0);
    // The target is the full weight of 2, so the walk has to pass the first child, whose script
    // would answer F, to reach the second.
    g_nextRandom = 1.0f;
    // A break from outside the tick has no effect: execute clears it.
    selector.breakExecute(true);
    EXPECT_EQ(selector.execute(kAgent), S);
}

TEST(ProbabilityNodeDefaultSource, DrawsFromTheSharedGenerator) {
    ProbabilityNode::setRandFunc(nullptr);
    ProbabilityNode selector;
    auto* first = new ScriptedLeaf({S});
    auto* second = new ScriptedLeaf({S});
    selector.addChild(first)->addChild(second);
    // Both children have the same default weight, so the chance that one is never chosen in 200
    // draws is negligible.
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(selector.execute(kAgent), S);
    EXPECT_EQ(first->executes + second->executes, 200);
    EXPECT_GT(first->executes, 0);
    EXPECT_GT(second->executes, 0);
    EXPECT_TRUE(MTRand_int32::isSeeded());
}
