#pragma once

#include "engine/transitions/TransitionSlideInL.h"

namespace engine {

// The incoming scene slides in from the bottom and pushes the outgoing one
// out to the top.
class TransitionSlideInB : public TransitionSlideInL {
public:
    static TransitionSlideInB* create(float duration, Scene* scene) {
        return makeTransition<TransitionSlideInB>(duration, scene);
    }

protected:
    Point startOffset() const override { return Point(0, -1); }
};

} // namespace engine
