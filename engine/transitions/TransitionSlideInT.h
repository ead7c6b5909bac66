#pragma once

#include "engine/transitions/TransitionSlideInL.h"

namespace engine {

// The incoming scene slides in from the top and pushes the outgoing one
// out to the bottom.
class TransitionSlideInT : public TransitionSlideInL {
public:
    static TransitionSlideInT* create(float duration, Scene* scene) {
        return makeTransition<TransitionSlideInT>(duration, scene);
    }

protected:
    Point startOffset() const override { return Point(0, 1); }
};

} // namespace engine
