#pragma once

#include "engine/transitions/TransitionFlip.h"

namespace engine {

// A flip about the horizontal axis, zooming out to half size at the
// middle.
class TransitionZoomFlipY : public TransitionFlip {
public:
    static TransitionZoomFlipY* create(float duration, Scene* scene,
                                       TransitionOrientation orientation = TransitionOrientation::LeftOver);

protected:
    Axis axis() const override { return Axis::Y; }
    bool zooms() const override { return true; }
};

} // namespace engine
