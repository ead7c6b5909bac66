/*
 * Keeps a status for each child and ticks only those still marked running, so a finished child
 * keeps its result while others go on. The loop records results, decide turns the table into the
 * node's answer, and an answer other than running calls init to start afresh.
 */
#include "src/core/behaviour/ParallelNode.h"

namespace BehaviorTree {

ParallelNode::ParallelNode(FAILURE_POLICY failurePolicy, SUCCESS_POLICY successPolicy)
    : m_failPolicy(failurePolicy), m_succeedPolicy(successPolicy) {}

BEHAVIOR_STATUS ParallelNode::execute(void* agent) {
    m_bBreak = false;
    // Lets a node that was never initialised start its children on its first tick.
    if (m_childrenStatus.empty()) init(agent);
    for (BehaviorTreeNode* child : m_children) {
        // A child added after the table was built has no entry yet: it
        // counts as succeeded until the next init.
        auto entry = m_childrenStatus.try_emplace(child, BT_SUCCESS).first;
        if (entry->second != BT_RUNNING) continue;
        BEHAVIOR_STATUS status = tickChild(child, agent);
        if (status == BT_FAILURE) {
            if (m_failPolicy == FAIL_ON_ONE) {
                // The children after the failed one are not ticked, and the results gathered so
                // far are discarded.
                init(agent);
                return BT_FAILURE;
            }
            entry->second = BT_FAILURE;
        } else if (status == BT_SUCCESS) {
            entry->second = BT_SUCCESS;
        }
        // Children skipped by a break keep their entries, and the decision is still made from the
        // table.
        if (m_bBreak) break;
    }
    BEHAVIOR_STATUS result = decide();
    if (result != BT_RUNNING) init(agent);
    return result;
}

BEHAVIOR_STATUS ParallelNode::decide() const {
    // A failed child has already ended the tick under this policy, so the entries left are
    // successes or running.
    if (m_failPolicy == FAIL_ON_ONE) return anyEntryIs(BT_SUCCESS) ? BT_SUCCESS : BT_RUNNING;
    if (m_succeedPolicy == SUCCEED_ON_ONE) {
        if (anyEntryIs(BT_SUCCESS)) return BT_SUCCESS;
        return allEntriesFailed() ? BT_FAILURE : BT_RUNNING;
    }
    if (anyEntryIs(BT_RUNNING)) return BT_RUNNING;
    return allEntriesFailed() ? BT_FAILURE : BT_SUCCESS;
}

bool ParallelNode::anyEntryIs(BEHAVIOR_STATUS status) const {
    for (const auto& entry : m_childrenStatus) {
        if (entry.second == status) return true;
    }
    return false;
}

bool ParallelNode::allEntriesFailed() const {
    for (const auto& entry : m_childrenStatus) {
        if (entry.second != BT_FAILURE) return false;
    }
    return true;
}

void ParallelNode::init(void* agent) {
    // Settled means no child was ticked or added since the last init, so the table still marks
    // them running. The test must come before initChildren, which may set the flag itself.
    if (isSettled()) return;
    initChildren(agent);
    m_childrenStatus.clear();
    for (BehaviorTreeNode* child : m_children)
        m_childrenStatus[child] = BT_RUNNING;
}

} // namespace BehaviorTree
