#pragma once

#include "engine/transitions/TransitionSlideInL.h"

namespace engine {

// The incoming scene slides in from the right and pushes the outgoing one
// out to the left.
class TransitionSlideInR : public TransitionSlideInL {
public:
    static TransitionSlideInR* create(float duration, Scene* scene) {
        return makeTransition<TransitionSlideInR>(duration, scene);
    }

protected:
    Point startOffset() const override { return Point(1, 0); }
};

} // namespace engine
