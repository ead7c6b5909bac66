#pragma once

#include "src/core/behaviour/BehaviorTreeInternalNode.h"

namespace BehaviorTree {

// The selector: tries its children in order until one does not fail. The
// children are initialised at the start of each run, not between the
// alternatives of one run. A selector needs at least one child; an empty
// one fails.
class PriorityNode : public BehaviorTreeInternalNode {
public:
    PriorityNode() = default;
    BEHAVIOR_STATUS execute(void* agent) override;
    void init(void* agent) override;

    // -1 while no run is in progress.
    int currentIndex() const { return m_nCurrentPosition; }

private:
    int m_nCurrentPosition = -1;
};

} // namespace BehaviorTree
