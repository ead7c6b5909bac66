#pragma once

#include "engine/transitions/TransitionTiles.h"

namespace engine {

// The outgoing scene splits into three columns that slide off, up and down
// in turn.
class TransitionSplitCols : public TransitionTiles {
public:
    static TransitionSplitCols* create(float duration, Scene* scene);

protected:
    GridSize tiles(const Size&) const override { return GridSize{3, 1}; }
    TileLook look(int column, int row, const GridSize& tiles, float p) const override;
};

} // namespace engine
