#pragma once

#include "src/core/behaviour/BehaviorTreeInternalNode.h"

namespace BehaviorTree {

// Runs its first child until it has succeeded the target number of times
// (-1: for ever), reporting running in between; a failing or running child
// is reported unchanged.
class RepeatNode : public BehaviorTreeInternalNode {
public:
    explicit RepeatNode(int repeats);
    BEHAVIOR_STATUS execute(void* agent) override;
    void init(void* agent) override;

    int count() const { return m_nCount; }
    int target() const { return m_nTarget; }

private:
    int m_nCount = 0;
    int m_nTarget;
};

} // namespace BehaviorTree
