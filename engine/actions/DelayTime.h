#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Waits for its duration and does nothing else.
class DelayTime : public IntervalAction {
public:
    static DelayTime* create(float duration);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    FiniteTimeAction* reverse() override;
};

} // namespace engine
