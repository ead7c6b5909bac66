#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Runs an action a number of times; it lasts times x the action's duration.
// Every repetition that a step passes is brought to its end and stopped
// before the next starts, so instant actions inside run once per
// repetition.
class Repeat : public IntervalAction {
public:
    ~Repeat() override;

    static Repeat* create(FiniteTimeAction* action, unsigned times);
    bool initWithAction(FiniteTimeAction* action, unsigned times);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;

    FiniteTimeAction* getInnerAction() const { return m_pInnerAction; }
    unsigned getTimes() const { return m_uTimes; }
    // Repetitions completed since the last start.
    unsigned getCompleted() const { return m_uTotal; }

private:
    FiniteTimeAction* m_pInnerAction = nullptr;
    unsigned m_uTimes = 0;
    unsigned m_uTotal = 0;
    bool m_bInnerRunning = false;
};

} // namespace engine
