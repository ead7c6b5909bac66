#pragma once

#include "src/core/behaviour/BehaviorTreeInternalNode.h"

namespace BehaviorTree {

// Runs its children one after the other, resuming a running child on the
// next tick; fails as soon as one fails. Finishing either way resets the
// node and every child with a null agent.
class SequentialNode : public BehaviorTreeInternalNode {
public:
    SequentialNode();
    BEHAVIOR_STATUS execute(void* agent) override;
    void init(void* agent) override;

    int currentIndex() const { return m_nCurrentPosition; }

private:
    int m_nCurrentPosition = 0;
};

} // namespace BehaviorTree
