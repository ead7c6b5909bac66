#pragma once

#include "engine/transitions/TransitionFlip.h"

namespace engine {

// A flip about the diagonal axis, zooming out to half size at the
// middle.
class TransitionZoomFlipAngular : public TransitionFlip {
public:
    static TransitionZoomFlipAngular*
    create(float duration, Scene* scene, TransitionOrientation orientation = TransitionOrientation::LeftOver);

protected:
    Axis axis() const override { return Axis::Angular; }
    bool zooms() const override { return true; }
};

} // namespace engine
