/*
 * Picks the flip that narrows the scenes in width, as the X flip does, but tilts them by a
 * rotation of up to 45 degrees instead of a skew.
 */
#pragma once

#include "engine/transitions/TransitionFlip.h"

namespace engine {

// A flip about the diagonal axis.
class TransitionFlipAngular : public TransitionFlip {
public:
    static TransitionFlipAngular*
    create(float duration, Scene* scene,
           TransitionOrientation orientation = TransitionOrientation::LeftOver) {
        return makeTransition<TransitionFlipAngular>(duration, scene, orientation);
    }

protected:
    Axis axis() const override { return Axis::Angular; }
};

} // namespace engine
