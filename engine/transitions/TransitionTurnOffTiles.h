#pragma once

#include "engine/transitions/TransitionTiles.h"

#include <vector>

namespace engine {

// The tiles of the outgoing scene turn off one by one, in an order drawn
// from the engine's generator when the transition is made.
class TransitionTurnOffTiles : public TransitionTiles {
public:
    static TransitionTurnOffTiles* create(float duration, Scene* scene);
    bool initWithDuration(float duration, Scene* scene) override;

protected:
    TileLook look(int column, int row, const GridSize& tiles, float p) const override;

private:
    // The turn of each tile, by row then column.
    std::vector<int> m_turns;
    GridSize m_grid;
};

} // namespace engine
