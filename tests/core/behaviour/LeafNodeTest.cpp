/*
 * Ticks each kind of leaf directly on a small agent class and checks the status together with what
 * the agent recorded. The leaves are bound to members of the agent when they are built and receive
 * the agent itself as an untyped pointer on each tick. Condition leaves answer at once, waiting
 * leaves answer running until their test holds, and call leaves succeed once the member has been
 * called. The delay leaf takes no agent and reads a static clock, which its test sets by hand and
 * puts back to 0.
 */
#include "src/core/behaviour/AlwaysSuccess.h"
#include "src/core/behaviour/BoolCondition.h"
#include "src/core/behaviour/Delay.h"
#include "src/core/behaviour/FunctionCall.h"
#include "src/core/behaviour/IntCondition.h"
#include "src/core/behaviour/SequentialNode.h"
#include "src/core/behaviour/WaitForSignalFunction.h"
#include "src/core/behaviour/WaitForSignalFunctionEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace BehaviorTree;

namespace {

// An agent with plain, const and virtual members of every leaf shape.
class Unit {
public:
    virtual ~Unit() = default;
    bool isDead() const { return dead; }
    virtual bool isReady() { return false; }
    int getOrder() const { return order; }
    void tick() { calls.push_back("tick"); }
    // Returns a value so that a call leaf can be bound to a member that isn't void; the leaf
    // succeeds whatever comes back.
    int changeAction(int action) {
        calls.push_back("action " + std::to_string(action));
        return action;
    }
    void setFlag(bool flag) { calls.push_back(flag ? "flag on" : "flag off"); }
    // Scaled by ten and cut to an integer so that the log text doesn't depend on how floats are
    // printed: 1.5 becomes 15.
    void setSpeed(float speed) { calls.push_back("speed " + std::to_string(static_cast<int>(speed * 10))); }
    void setMark(unsigned mark) { calls.push_back("mark " + std::to_string(mark)); }
    void say(const char* text) { calls.push_back(std::string("say ") + text); }
    void name(const std::string& text) { calls.push_back("name " + text); }
    // The caller keeps all three values between calls. A threshold of 0 means not chosen yet, so
    // the first call sets it to 3, and the accumulated values 1, 2 and 3 make the third call the
    // first to return true.
    bool waitAccumulate(float& start, float& accumulated, float& threshold) {
        if (threshold == 0) threshold = 3;
        start = 1;
        accumulated += 1;
        return accumulated >= threshold;
    }

    bool dead = false;
    int order = 0;
    // Calls in the order they arrived, with their arguments, so one comparison checks both.
    std::vector<std::string> calls;
};

class Hero : public Unit {
public:
    bool isReady() override { return true; }
};

} // namespace

TEST(Leaf, AlwaysSuccessSucceeds) {
    AlwaysSuccess leaf;
    leaf.init(nullptr);
    EXPECT_EQ(leaf.execute(nullptr), BT_SUCCESS);
}

// The condition holds when the member's answer equals the expected value, so expecting false from
// isDead succeeds for a living unit. A bound flag is read through its pointer on each tick and
// must outlive the node. A null flag fails even when false is expected; it isn't read as false.
// The cast selects the flag constructor over the one taking a member.
TEST(Leaf, BoolConditionComparesTheMemberOrTheFlag) {
    Unit unit;
    Hero hero;
    BoolCondition<Unit> alive(&Unit::isDead, false);
    BoolCondition<Unit> ready(&Unit::isReady, true);
    EXPECT_EQ(alive.execute(&unit), BT_SUCCESS);
    unit.dead = true;
    EXPECT_EQ(alive.execute(&unit), BT_FAILURE);
    EXPECT_EQ(ready.execute(&unit), BT_FAILURE);
    EXPECT_EQ(ready.execute(&hero), BT_SUCCESS) << "a virtual member dispatches on the agent";

    bool flag = false;
    BoolCondition<Unit> flagged(&flag, true);
    EXPECT_EQ(flagged.execute(&unit), BT_FAILURE);
    flag = true;
    EXPECT_EQ(flagged.execute(&unit), BT_SUCCESS);

    BoolCondition<Unit> unbound(static_cast<const bool*>(nullptr), false);
    EXPECT_EQ(unbound.execute(&unit), BT_FAILURE);
}

// The member's result stands on the left of the comparison: LESS_THAN with value 5 and order 4
// asks whether 4 < 5. Kind 6 fails although both numbers are 0.
TEST(Leaf, IntConditionComparesByKind) {
    struct Case {
        int kind, value, order;
        BEHAVIOR_STATUS result;
    };
    const Case cases[] = {
        {LESS_THAN, 5, 4, BT_SUCCESS},
        {LESS_THAN, 5, 5, BT_FAILURE},
        {GREATER_THAN, 5, 6, BT_SUCCESS},
        {GREATER_THAN, 5, 5, BT_FAILURE},
        {LESS_OR_EQ, 5, 5, BT_SUCCESS},
        {LESS_OR_EQ, 5, 6, BT_FAILURE},
        {GREATER_OR_EQ, 5, 5, BT_SUCCESS},
        {GREATER_OR_EQ, 5, 4, BT_FAILURE},
        {EQUAL, 10003, 10003, BT_SUCCESS},
        {EQUAL, 10003, 10001, BT_FAILURE},
        {NOT_EQUAL, 0, 1, BT_SUCCESS},
        {NOT_EQUAL, 0, 0, BT_FAILURE},
        {6, 0, 0, BT_FAILURE},
    };
    Unit unit;
    for (const Case& c : cases) {
        IntCondition<Unit> condition(&Unit::getOrder, c.kind, c.value);
        unit.order = c.order;
        EXPECT_EQ(condition.execute(&unit), c.result) << "kind " << c.kind << " order " << c.order;
    }
}

// The say member takes a plain character pointer, while its node stores a string. The pointer is
// taken from that stored copy, so it still reads hello after the local text changes. Members that
// return void and the one that returns an int give the same status.
TEST(Leaf, FunctionCallPassesItsStoredArgument) {
    Unit unit;
    std::string text = "hello";
    FunctionCall<Unit> plain(&Unit::tick);
    FunctionCall<Unit, int> action(&Unit::changeAction, 4);
    FunctionCall<Unit, bool> flag(&Unit::setFlag, true);
    FunctionCall<Unit, float> speed(&Unit::setSpeed, 1.5f);
    FunctionCall<Unit, unsigned> mark(&Unit::setMark, 7u);
    FunctionCall<Unit, std::string> say(&Unit::say, text);
    FunctionCall<Unit, std::string> name(&Unit::name, "army");
    text = "changed"; // the node keeps its own copy

    for (BehaviorTreeNode* node :
         std::vector<BehaviorTreeNode*>{&plain, &action, &flag, &speed, &mark, &say, &name})
        EXPECT_EQ(node->execute(&unit), BT_SUCCESS);
    EXPECT_EQ(unit.calls, (std::vector<std::string>{"tick", "action 4", "flag on", "speed 15", "mark 7",
                                                    "say hello", "name army"}));
}

TEST(Leaf, FunctionCallWithoutMemberFails) {
    Unit unit;
    FunctionCall<Unit> none(nullptr);
    // The cast gives the null pointer a definite member signature, so that the constructor can be
    // chosen.
    FunctionCall<Unit, int> noneInt(static_cast<int (Unit::*)(int)>(nullptr), 1);
    EXPECT_EQ(none.execute(&unit), BT_FAILURE);
    EXPECT_EQ(noneInt.execute(&unit), BT_FAILURE);
}

// A wrong answer means keep waiting, so it gives running where a condition leaf would give
// failure.
TEST(Leaf, WaitForSignalRunsUntilTheExpectedAnswer) {
    Unit unit;
    WaitForSignalFunction<Unit> dead(&Unit::isDead, true);
    WaitForSignalFunction<Unit, int> order(&Unit::getOrder, 10003);
    EXPECT_EQ(dead.execute(&unit), BT_RUNNING);
    EXPECT_EQ(order.execute(&unit), BT_RUNNING);
    unit.dead = true;
    unit.order = 10003;
    EXPECT_EQ(dead.execute(&unit), BT_SUCCESS);
    EXPECT_EQ(order.execute(&unit), BT_SUCCESS);
}

// Success clears the start and accumulated values but keeps the threshold of 3 for the next wait.
// Init clears the threshold as well, so the member chooses a new one after it.
TEST(Leaf, WaitForSignalExKeepsItsAccumulators) {
    Unit unit;
    WaitForSignalFunctionEx<Unit> wait(&Unit::waitAccumulate);
    EXPECT_EQ(wait.execute(&unit), BT_RUNNING);
    EXPECT_EQ(wait.execute(&unit), BT_RUNNING);
    EXPECT_FLOAT_EQ(wait.accumulated(), 2);
    EXPECT_EQ(wait.execute(&unit), BT_SUCCESS);
    EXPECT_FLOAT_EQ(wait.start(), 0);
    EXPECT_FLOAT_EQ(wait.accumulated(), 0);
    EXPECT_FLOAT_EQ(wait.threshold(), 3) << "the threshold stays";
    wait.execute(&unit);
    wait.init(nullptr);
    EXPECT_FLOAT_EQ(wait.accumulated(), 0);
    EXPECT_FLOAT_EQ(wait.threshold(), 0);
}

// The comparison is strict: at 10.5 exactly 0.5 has passed and the delay still runs. At 10.75 the
// 0.75 since 10.0 is enough; had init re-armed it at 10.5, only 0.25 would have passed. The
// success re-arms it at 10.75, so 11.5 is again 0.75 later. These times are exact in binary, so
// rounding can't blur the boundary.
TEST(Leaf, DelayWaitsOnTheTreeClock) {
    Delay::m_fTime = 10.0f;
    Delay delay(0.5f);
    EXPECT_EQ(delay.execute(nullptr), BT_RUNNING);
    Delay::m_fTime = 10.5f;
    EXPECT_EQ(delay.execute(nullptr), BT_RUNNING) << "the clock must move by more than the duration";
    delay.init(nullptr);
    Delay::m_fTime = 10.75f;
    EXPECT_EQ(delay.execute(nullptr), BT_SUCCESS) << "init does not re-arm";
    EXPECT_EQ(delay.execute(nullptr), BT_RUNNING) << "re-armed at the clock of this tick";
    Delay::m_fTime = 11.5f;
    EXPECT_EQ(delay.execute(nullptr), BT_SUCCESS);
    // The clock is static and outlives this test, so it is put back for the others.
    Delay::m_fTime = 0;
}

// Each run calls tick, passes the condition and stops at the waiting leaf, so the delay is never
// reached. Two recorded calls show that the null init sent the sequence back to its first child;
// resuming at the waiting leaf would have left just one.
TEST(Leaf, LeavesAcceptANullAgentInInit) {
    Unit unit;
    SequentialNode sequence;
    sequence.addChild(new FunctionCall<Unit>(&Unit::tick))
        ->addChild(new BoolCondition<Unit>(&Unit::isDead, false))
        ->addChild(new WaitForSignalFunctionEx<Unit>(&Unit::waitAccumulate))
        ->addChild(new Delay(0));
    EXPECT_EQ(sequence.execute(&unit), BT_RUNNING);
    sequence.init(nullptr);
    EXPECT_EQ(sequence.execute(&unit), BT_RUNNING);
    EXPECT_EQ(unit.calls.size(), 2u);
}
