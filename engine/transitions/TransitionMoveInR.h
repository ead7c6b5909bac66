#pragma once

#include "engine/transitions/TransitionMoveInL.h"

namespace engine {

// The incoming scene moves in from the right over the outgoing one.
class TransitionMoveInR : public TransitionMoveInL {
public:
    static TransitionMoveInR* create(float duration, Scene* scene) {
        return makeTransition<TransitionMoveInR>(duration, scene);
    }

protected:
    Point startOffset() const override { return Point(1, 0); }
};

} // namespace engine
