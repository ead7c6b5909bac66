#pragma once

#include "engine/transitions/TransitionFadeTR.h"

namespace engine {

// The tiles of the outgoing scene shrink away, from the upper right corner
// towards the lower left.
class TransitionFadeBL : public TransitionFadeTR {
public:
    static TransitionFadeBL* create(float duration, Scene* scene);

protected:
    float order(int column, int row, const GridSize& tiles) const override;
};

} // namespace engine
