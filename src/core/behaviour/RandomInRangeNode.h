#pragma once

#include "src/core/behaviour/BehaviorTreeInternalNode.h"

namespace BehaviorTree {

// A timer that always runs and ticks its first child once every random
// number of ticks, drawn between min and max (each divided by the divisor).
class RandomInRangeNode : public BehaviorTreeInternalNode {
public:
    // A divisor of 0 is taken as 1.
    RandomInRangeNode(int min, int max, int divisor);
    BEHAVIOR_STATUS execute(void* agent) override;
    void init(void* agent) override;
    // Each init draws a new threshold.
    bool repeatedInitChangesNothing() const override { return false; }

    int threshold() const { return m_nThreshold; }
    int counter() const { return m_nCounter; }

private:
    int m_nMin;
    int m_nMax;
    int m_nThreshold = 0;
    int m_nCounter = 0;
};

} // namespace BehaviorTree
