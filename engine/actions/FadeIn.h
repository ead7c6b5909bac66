#pragma once

#include "engine/actions/IntervalAction.h"

namespace engine {

// Fades the target's opacity from 0 to 255.
class FadeIn : public IntervalAction {
public:
    static FadeIn* create(float duration);

    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;
    // A FadeOut of the same duration.
    FiniteTimeAction* reverse() override;
};

} // namespace engine
