#pragma once

#include "src/core/behaviour/BehaviorTreeInternalNode.h"

namespace BehaviorTree {

// Runs its one child and answers a fixed result whatever the child
// answered: success when the result flag is set (as the attacks build it),
// failure otherwise. With no child, or more than one, it runs nothing.
class BoolAlway : public BehaviorTreeInternalNode {
public:
    explicit BoolAlway(bool result = true) : m_bResult(result) {}

    BEHAVIOR_STATUS execute(void* agent) override;
    void init(void* agent) override;

    bool result() const { return m_bResult; }

private:
    bool m_bRunning = false;
    bool m_bResult;
};

} // namespace BehaviorTree
