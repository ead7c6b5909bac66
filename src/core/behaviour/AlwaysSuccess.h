#pragma once

#include "src/core/behaviour/BehaviorTreeNode.h"

namespace BehaviorTree {

// A leaf that always succeeds.
class AlwaysSuccess : public BehaviorTreeNode {
public:
    BEHAVIOR_STATUS execute(void*) override { return BT_SUCCESS; }
    void init(void*) override {}
    bool repeatedInitChangesNothing() const override { return true; }
};

} // namespace BehaviorTree
