/*
 * Picks a child by drawing a number, scaling it to the total weight and walking the running sum of
 * weights until it reaches that target. m_weightingMap serves the choice, while the base class's
 * list serves ownership and init, so addChild has to feed both.
 */
#include "src/core/behaviour/ProbabilityNode.h"

#include "engine/base/Clock.h"

namespace BehaviorTree {

ProbabilityNode::RandFunc ProbabilityNode::randFunc = nullptr;

ProbabilityNode::ProbabilityNode() {
    double seconds = engine::Clock::current()->wallMilliseconds() / 1000.0;
    // Restarts the sequence shared by all generators. The step through long long makes a large
    // value wrap, where a direct conversion from double would be undefined.
    m_random.seed(static_cast<std::uint32_t>(static_cast<long long>(seconds)));
}

BEHAVIOR_STATUS ProbabilityNode::execute(void* agent) {
    m_bBreak = false;
    // A running child is resumed without a new draw, so the random sequence does not advance.
    if (m_pCurrentlyRunningNode) {
        BEHAVIOR_STATUS status = tickChild(m_pCurrentlyRunningNode, agent);
        if (status != BT_RUNNING) m_pCurrentlyRunningNode = nullptr;
        return status;
    }
    double u = randFunc ? static_cast<double>(randFunc()) : m_random();
    double target = u * m_fTotalSum;
    double sum = 0;
    for (const auto& [child, weight] : m_weightingMap) {
        sum += weight;
        // With weights 1 and 3, a draw of 0.25 gives target 1 and takes the first child; 0.5 gives
        // 2 and takes the second.
        if (sum >= target) {
            BEHAVIOR_STATUS status = tickChild(child, agent);
            if (status == BT_RUNNING) m_pCurrentlyRunningNode = child;
            return status;
        }
        if (m_bBreak) break;
    }
    return BT_FAILURE;
}

void ProbabilityNode::init(void* agent) {
    m_pCurrentlyRunningNode = nullptr;
    initChildren(agent);
}

ProbabilityNode* ProbabilityNode::addChild(BehaviorTreeNode* child) {
    return addChild(child, 1.0);
}

ProbabilityNode* ProbabilityNode::addChild(BehaviorTreeNode* child, double weight) {
    bool known = false;
    for (auto& entry : m_weightingMap) {
        if (entry.first == child) {
            entry.second = weight;
            known = true;
        }
    }
    if (!known) m_weightingMap.emplace_back(child, weight);
    m_fTotalSum += weight;
    BehaviorTreeInternalNode::addChild(child);
    return this;
}

} // namespace BehaviorTree
