#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Shows and hides the target a number of times: hidden in the first half
// of every period, shown in the second. The visibility the target had at
// the start comes back when the action stops.
class Blink : public IntervalAction {
public:
    static Blink* create(float duration, unsigned blinks);
    bool initWithDuration(float duration, unsigned blinks);

    Object* copyWithZone(CopyZone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;

    unsigned getTimes() const { return m_nTimes; }

protected:
    unsigned m_nTimes = 0;
    bool m_bOriginalState = true;
};

} // namespace engine
