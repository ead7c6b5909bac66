#pragma once

#include "engine/transitions/TransitionFadeTR.h"

namespace engine {

// The tiles of the outgoing scene shrink away, row by row from the bottom.
class TransitionFadeUp : public TransitionFadeTR {
public:
    static TransitionFadeUp* create(float duration, Scene* scene);

protected:
    float order(int column, int row, const GridSize& tiles) const override;
};

} // namespace engine
