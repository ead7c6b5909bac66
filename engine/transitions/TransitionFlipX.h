/*
 * Picks the flip that narrows the scenes in width and skews them along y; the motion itself is
 * TransitionFlip's, and without a zooms override they do not zoom.
 */
#pragma once

#include "engine/transitions/TransitionFlip.h"

namespace engine {

// A flip about the vertical axis.
class TransitionFlipX : public TransitionFlip {
public:
    static TransitionFlipX* create(float duration, Scene* scene,
                                   TransitionOrientation orientation = TransitionOrientation::LeftOver) {
        return makeTransition<TransitionFlipX>(duration, scene, orientation);
    }

protected:
    Axis axis() const override { return Axis::X; }
};

} // namespace engine
