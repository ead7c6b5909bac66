#pragma once

#include "engine/transitions/TransitionTiles.h"

namespace engine {

// The tiles of the outgoing scene shrink away, from the lower left corner
// towards the upper right.
class TransitionFadeTR : public TransitionTiles {
public:
    static TransitionFadeTR* create(float duration, Scene* scene);

protected:
    TileLook look(int column, int row, const GridSize& tiles, float p) const override;
    // When the tile's shrinking starts, from 0 (first) to 1 (last).
    virtual float order(int column, int row, const GridSize& tiles) const;
};

} // namespace engine
