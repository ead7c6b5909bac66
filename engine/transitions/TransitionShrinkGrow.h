#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// The outgoing scene shrinks towards the left third while the incoming one
// grows out of the right third, on top.
class TransitionShrinkGrow : public TransitionScene {
public:
    static TransitionShrinkGrow* create(float duration, Scene* scene);

protected:
    void apply(float p) override;
};

} // namespace engine
