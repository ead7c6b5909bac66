/*
 * Orders tiles by row alone, so a whole row shrinks together.
 */
#include "engine/transitions/TransitionFadeDown.h"

namespace engine {

TransitionFadeDown* TransitionFadeDown::create(float duration, Scene* scene) {
    return makeTransition<TransitionFadeDown>(duration, scene);
}

float TransitionFadeDown::order(int column, int row, const GridSize& tiles) const {
    (void)column;
    // With 5 rows, row 4 gives 0, row 2 gives 0.5 and row 0 gives 1. A single row would divide by
    // zero, so it gets 0.
    return tiles.y > 1 ? 1 - static_cast<float>(row) / static_cast<float>(tiles.y - 1) : 0;
}

} // namespace engine
