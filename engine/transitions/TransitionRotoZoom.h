#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene spins twice while it shrinks away in the first half; the
// incoming one spins back in as it grows in the second.
class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float duration, Scene* scene);

protected:
    void apply(float p) override;
};

} // namespace engine
