#pragma once

#include "src/core/behaviour/BehaviorTreeNode.h"

namespace BehaviorTree {

// Waits on the behaviour-tree clock: its first tick notes the clock, later
// ticks run until the clock has advanced by more than the duration, then it
// succeeds and re-arms. init does not re-arm it.
class Delay : public BehaviorTreeNode {
public:
    explicit Delay(float seconds) : m_fDuration(seconds) {}
    BEHAVIOR_STATUS execute(void* agent) override;
    void init(void*) override {}
    bool repeatedInitChangesNothing() const override { return true; }

    // The clock of every delay, in seconds; the battle advances it by the
    // frame time on each battle update.
    static float m_fTime;

private:
    float m_fDuration;
    float m_fStart = 0;
    bool m_bArmed = false;
};

} // namespace BehaviorTree
