#pragma once

#include "engine/transitions/TransitionFlip.h"

namespace engine {

// A flip about the vertical axis, zooming out to half size at the
// middle.
class TransitionZoomFlipX : public TransitionFlip {
public:
    static TransitionZoomFlipX* create(float duration, Scene* scene,
                                       TransitionOrientation orientation = TransitionOrientation::LeftOver) {
        return makeTransition<TransitionZoomFlipX>(duration, scene, orientation);
    }

protected:
    Axis axis() const override { return Axis::X; }
    bool zooms() const override { return true; }
};

} // namespace engine
