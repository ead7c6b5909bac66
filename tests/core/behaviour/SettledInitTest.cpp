// A composite leaves out the init of a subtree that has not ticked since its
// last init. These tests run the same trees twice, once with leaves that
// allow that and once with leaves that must always be reset, and require
// the same results and the same leaf state after every tick and init.
#include "src/core/behaviour/CountLimitNode.h"
#include "src/core/behaviour/ParallelNode.h"
#include "src/core/behaviour/PriorityNode.h"
#include "src/core/behaviour/RepeatNode.h"
#include "src/core/behaviour/SequentialNode.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

using namespace BehaviorTree;

namespace {

// A leaf that counts its ticks since its last init and answers a status
// that depends on its number and the tick of the whole run.
class CountingLeaf : public BehaviorTreeNode {
public:
    CountingLeaf(int id, bool repeatable, const int* clock)
        : m_id(id), m_bRepeatable(repeatable), m_pClock(clock) {}

    // The status depends on the ticks since the last init, so a reset that is wrongly left out
    // changes later results too. For leaf 0 at clock 0, a first tick gives 97 >> 7 = 0 and status
    // 0, while one stale tick gives 194 >> 7 = 1 and status 1. Nothing here is random, so two
    // leaves with equal number, clock and tick count agree.
    BEHAVIOR_STATUS execute(void*) override {
        ++ticksSinceInit;
        const std::uint32_t h = static_cast<std::uint32_t>(m_id * 2654435761u) ^
                                static_cast<std::uint32_t>(*m_pClock * 40503u + ticksSinceInit * 97u);
        return static_cast<BEHAVIOR_STATUS>((h >> 7) % 3);
    }
    void init(void*) override { ticksSinceInit = 0; }
    // This answer is the only difference between the two trees that are compared: true allows a
    // parent to leave out a repeated init, false demands every one.
    bool repeatedInitChangesNothing() const override { return m_bRepeatable; }

    int ticksSinceInit = 0;

private:
    int m_id;
    bool m_bRepeatable;
    const int* m_pClock;
};

struct Tree {
    std::unique_ptr<BehaviorTreeNode> root;
    // Plain pointers in the order of creation; the leaves belong to the tree under root.
    std::vector<CountingLeaf*> leaves;
    int clock = 0;
};

using Builder = std::function<BehaviorTreeNode*(const std::function<BehaviorTreeNode*()>& leaf)>;

// Hands the shape a function that makes leaves, so that one description can be built with either
// kind. Leaves are numbered as they are made, and since the same shape makes them in the same
// order, the same position in both trees means the same leaf.
Tree build(const Builder& shape, bool repeatable) {
    Tree tree;
    auto leaf = [&tree, repeatable]() -> BehaviorTreeNode* {
        auto* node = new CountingLeaf(static_cast<int>(tree.leaves.size()), repeatable, &tree.clock);
        tree.leaves.push_back(node);
        return node;
    };
    tree.root.reset(shape(leaf));
    return tree;
}

// Builds a composite that needs no constructor arguments and passes the children to it. Nodes that
// take a policy or a count are built by hand in the shapes below.
template <class Composite> BehaviorTreeInternalNode* of(std::initializer_list<BehaviorTreeNode*> children) {
    auto* node = new Composite();
    for (BehaviorTreeNode* child : children)
        node->addChild(child);
    return node;
}

// A copy of all tick counts in leaf order, so two trees can be compared as a whole.
std::vector<int> stateOf(const Tree& tree) {
    std::vector<int> state;
    for (const CountingLeaf* leaf : tree.leaves)
        state.push_back(leaf->ticksSinceInit);
    return state;
}

} // namespace

TEST(SettledInit, LeavingOutUntickedSubtreesChangesNoResultAndNoState) {
    struct Case {
        const char* name;
        Builder shape;
    };
    const Case cases[] = {
        {"a brain: forever a priority of sequences, beside a watcher",
         [](const auto& leaf) {
             auto* decide = of<PriorityNode>(
                 {of<SequentialNode>({leaf(), leaf(), leaf()}),
                  of<SequentialNode>({leaf(), of<PriorityNode>({leaf(), leaf()})}),
                  of<SequentialNode>({leaf(), of<SequentialNode>({leaf(), leaf()})}), leaf()});
             // A target of -1 never finishes, so the priority below it is started over and over
             // within a single run of the root.
             auto* forever = new RepeatNode(-1);
             forever->addChild(decide);
             auto* root = new ParallelNode(FAIL_ON_ALL, SUCCEED_ON_ALL);
             root->addChild(forever)->addChild(of<SequentialNode>({leaf(), leaf()}));
             return root;
         }},
        {"nested sequences",
         [](const auto& leaf) {
             return of<SequentialNode>({of<SequentialNode>({leaf(), of<SequentialNode>({leaf(), leaf()})}),
                                        leaf(), of<SequentialNode>({of<SequentialNode>({leaf()}), leaf()})});
         }},
        {"parallel nodes of both policies under a priority",
         [](const auto& leaf) {
             // The two policies stop in different ways: the first can end a pass at a failing
             // child and leave later subtrees unticked, while the second goes on past failures.
             auto* one = new ParallelNode(FAIL_ON_ONE, SUCCEED_ON_ONE);
             one->addChild(leaf())->addChild(of<SequentialNode>({leaf(), leaf()}));
             auto* all = new ParallelNode(FAIL_ON_ALL, SUCCEED_ON_ONE);
             all->addChild(of<PriorityNode>({leaf(), leaf()}))->addChild(leaf());
             return of<PriorityNode>({one, all, leaf()});
         }},
        {"decorators between composites",
         [](const auto& leaf) {
             // This limit gets its runs back on init, so an init that failed to reach it would
             // show up as a different result.
             auto* limit = new CountLimitNode(3, true);
             limit->addChild(of<SequentialNode>({leaf(), leaf()}));
             auto* repeat = new RepeatNode(2);
             repeat->addChild(of<PriorityNode>({leaf(), of<SequentialNode>({leaf(), leaf()})}));
             return of<SequentialNode>({limit, repeat, leaf()});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree settling = build(c.shape, true);
        Tree full = build(c.shape, false);
        ASSERT_EQ(settling.leaves.size(), full.leaves.size());
        // Ticks with an init of the whole tree now and then, as a brain's
        // reset does.
        for (int step = 0; step < 400; ++step) {
            settling.clock = full.clock = step;
            // Steps 5, 42, 79 and so on initialise the whole tree instead of ticking it. These are
            // odd moments in the run, often with some subtrees ticked and others not.
            if (step % 37 == 5) {
                settling.root->init(nullptr);
                full.root->init(nullptr);
            } else {
                ASSERT_EQ(settling.root->execute(nullptr), full.root->execute(nullptr)) << "step " << step;
            }
            // Comparing the leaves as well catches a missed reset on the step where it happens,
            // even if the root's result is still the same.
            ASSERT_EQ(stateOf(settling), stateOf(full)) << "step " << step;
        }
    }
}

// After the first init nothing has ticked, so the sequence could leave out the next one. Adding a
// child has to end that state, also when the unreset leaf sits one level further down.
TEST(SettledInit, AChildAddedAfterAnInitIsInitialisedByTheNextOne) {
    int clock = 0;
    SequentialNode sequence;
    auto* first = new CountingLeaf(0, true, &clock);
    sequence.addChild(first);
    sequence.init(nullptr);
    auto* inner = new SequentialNode();
    auto* late = new CountingLeaf(1, true, &clock);
    inner->addChild(late);
    // Without a value other than 0, a skipped init would go unnoticed.
    late->ticksSinceInit = 5; // as a leaf that ran elsewhere
    sequence.addChild(inner);
    sequence.init(nullptr);
    EXPECT_EQ(late->ticksSinceInit, 0);
}
