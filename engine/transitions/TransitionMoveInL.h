#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// The incoming scene moves in from the left over the outgoing one.
class TransitionMoveInL : public TransitionScene {
public:
    static TransitionMoveInL* create(float duration, Scene* scene);

protected:
    void apply(float p) override;
    // Where the incoming scene starts, in window sizes.
    virtual Point startOffset() const { return Point(-1, 0); }
};

} // namespace engine
