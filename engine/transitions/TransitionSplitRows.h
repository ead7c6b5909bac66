#pragma once

#include "engine/transitions/TransitionTiles.h"

namespace engine {

// The outgoing scene splits into three rows that slide off, right and left
// in turn.
class TransitionSplitRows : public TransitionTiles {
public:
    static TransitionSplitRows* create(float duration, Scene* scene);

protected:
    GridSize tiles(const Size&) const override { return GridSize{1, 3}; }
    TileLook look(int column, int row, const GridSize& tiles, float p) const override;
};

} // namespace engine
