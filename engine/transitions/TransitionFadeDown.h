#pragma once

#include "engine/transitions/TransitionFadeTR.h"

namespace engine {

// The tiles of the outgoing scene shrink away, row by row from the top.
class TransitionFadeDown : public TransitionFadeTR {
public:
    static TransitionFadeDown* create(float duration, Scene* scene);

protected:
    float order(int column, int row, const GridSize& tiles) const override;
};

} // namespace engine
