#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Fades the target's opacity from 255 to 0.
class FadeOut : public IntervalAction {
public:
    static FadeOut* create(float duration);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    // A FadeIn of the same duration.
    FiniteTimeAction* reverse() override;
};

} // namespace engine
