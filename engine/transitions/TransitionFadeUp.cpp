/*
 * Orders tiles by row alone, with row 0 the first to shrink.
 */
#include "engine/transitions/TransitionFadeUp.h"

namespace engine {

TransitionFadeUp* TransitionFadeUp::create(float duration, Scene* scene) {
    return makeTransition<TransitionFadeUp>(duration, scene);
}

float TransitionFadeUp::order(int column, int row, const GridSize& tiles) const {
    (void)column;
    // With 5 rows, row 2 gives 2 / 4 = 0.5; a single row gets 0 instead of dividing by zero.
    return tiles.y > 1 ? static_cast<float>(row) / static_cast<float>(tiles.y - 1) : 0;
}

} // namespace engine
