/*
 * Picks the flip that narrows the scenes in height and skews them along x; the motion itself is
 * TransitionFlip's, and without a zooms override they do not zoom.
 */
#pragma once

#include "engine/transitions/TransitionFlip.h"

namespace engine {

// A flip about the horizontal axis.
class TransitionFlipY : public TransitionFlip {
public:
    static TransitionFlipY* create(float duration, Scene* scene,
                                   TransitionOrientation orientation = TransitionOrientation::LeftOver) {
        return makeTransition<TransitionFlipY>(duration, scene, orientation);
    }

protected:
    Axis axis() const override { return Axis::Y; }
};

} // namespace engine
