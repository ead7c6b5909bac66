#pragma once

#include "src/core/behaviour/BehaviorTreeInternalNode.h"
#include "src/core/behaviour/MTRand.h"

#include <utility>
#include <vector>

namespace BehaviorTree {

// The weighted random selector: each run ticks one child, chosen by weight.
// Children are weighed in the order they were added, so that a replayed
// random sequence takes the same branch. A running child is resumed until
// it finishes.
class ProbabilityNode : public BehaviorTreeInternalNode {
public:
    using RandFunc = float (*)();

    ProbabilityNode();
    BEHAVIOR_STATUS execute(void* agent) override;
    void init(void* agent) override;
    // Adds with weight 1.0.
    ProbabilityNode* addChild(BehaviorTreeNode* child) override;
    // Adding a child again replaces its weight; the total counts both.
    ProbabilityNode* addChild(BehaviorTreeNode* child, double weight);

    // The random source in [0, 1] of every weighted selector; null uses the
    // shared MT19937 generator.
    static void setRandFunc(RandFunc func) { randFunc = func; }
    static RandFunc randFunc;

    double totalWeight() const { return m_fTotalSum; }

private:
    MTRand_closed m_random;
    double m_fTotalSum = 0;
    BehaviorTreeNode* m_pCurrentlyRunningNode = nullptr;
    std::vector<std::pair<BehaviorTreeNode*, double>> m_weightingMap;
};

} // namespace BehaviorTree
