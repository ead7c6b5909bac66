#pragma once

#include "engine/transitions/TransitionScene.h"

namespace engine {

// The flips: the outgoing scene turns away edge-on in the first half, the
// incoming one turns in from edge-on in the second. The kinds choose the
// axis and whether the scenes also zoom out while they turn.
class TransitionFlip : public TransitionSceneOriented {
protected:
    enum class Axis { X, Y, Angular };
    void apply(float p) override;
    virtual Axis axis() const = 0;
    virtual bool zooms() const { return false; }

private:
    // Shows `scene` at `turned` (0 flat, 1 edge-on).
    void turn(Scene* scene, float turned, float zoom) const;
};

} // namespace engine
