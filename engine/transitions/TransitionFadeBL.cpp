/*
 * Reverses the inherited corner order by subtracting it from 1.
 */
#include "engine/transitions/TransitionFadeBL.h"

namespace engine {

TransitionFadeBL* TransitionFadeBL::create(float duration, Scene* scene) {
    return makeTransition<TransitionFadeBL>(duration, scene);
}

float TransitionFadeBL::order(int column, int row, const GridSize& tiles) const {
    // In a grid of one tile the inherited order is 0, so here it is 1 and the tile starts
    // shrinking at the middle.
    return 1 - TransitionFadeTR::order(column, row, tiles);
}

} // namespace engine
