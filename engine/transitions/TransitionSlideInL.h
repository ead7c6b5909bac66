#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// The incoming scene slides in from the left and pushes the outgoing one out
// to the right.
class TransitionSlideInL : public TransitionScene {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);

protected:
    void apply(float p) override;
    // Where the incoming scene starts, in window sizes.
    virtual Point startOffset() const { return Point(-1, 0); }
};

} // namespace engine
