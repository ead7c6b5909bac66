#pragma once

#include "src/core/behaviour/BehaviorTreeInternalNode.h"

#include <map>

namespace BehaviorTree {

// Ticks every unfinished child on each tick and decides from their
// statuses by its two policies:
//   failure 0 (either success policy): fails at once when a child fails,
//     succeeds when any child has succeeded, runs otherwise;
//   failure 1, success 0: succeeds as soon as any child has succeeded,
//     fails when every child has failed, runs otherwise;
//   failure 1, success 1: runs while any child runs, then fails when every
//     child failed, otherwise succeeds.
// No children count as all failed. A finished run resets the node.
class ParallelNode : public BehaviorTreeInternalNode {
public:
    ParallelNode(FAILURE_POLICY failurePolicy, SUCCESS_POLICY successPolicy);
    BEHAVIOR_STATUS execute(void* agent) override;
    void init(void* agent) override;

    FAILURE_POLICY failurePolicy() const { return m_failPolicy; }
    SUCCESS_POLICY successPolicy() const { return m_succeedPolicy; }

private:
    BEHAVIOR_STATUS decide() const;
    bool anyEntryIs(BEHAVIOR_STATUS status) const;
    bool allEntriesFailed() const;

    std::map<BehaviorTreeNode*, BEHAVIOR_STATUS> m_childrenStatus;
    FAILURE_POLICY m_failPolicy;
    SUCCESS_POLICY m_succeedPolicy;
};

} // namespace BehaviorTree
