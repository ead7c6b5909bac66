#pragma once

#include "engine/transitions/TransitionMoveInL.h"

namespace engine {

// The incoming scene moves in from the bottom over the outgoing one.
class TransitionMoveInB : public TransitionMoveInL {
public:
    static TransitionMoveInB* create(float duration, Scene* scene);

protected:
    Point startOffset() const override { return Point(0, -1); }
};

} // namespace engine
