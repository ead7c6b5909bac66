#pragma once

#include "engine/transitions/TransitionMoveInL.h"

namespace engine {

// The incoming scene moves in from the top over the outgoing one.
class TransitionMoveInT : public TransitionMoveInL {
public:
    static TransitionMoveInT* create(float duration, Scene* scene);

protected:
    Point startOffset() const override { return Point(0, 1); }
};

} // namespace engine
