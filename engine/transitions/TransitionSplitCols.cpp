/*
 * Gives each tile a vertical offset by its column; TransitionTiles does the drawing.
 */
#include "engine/transitions/TransitionSplitCols.h"

#include "engine/transitions/TransitionEasing.h"

namespace engine {

TransitionSplitCols* TransitionSplitCols::create(float duration, Scene* scene) {
    return makeTransition<TransitionSplitCols>(duration, scene);
}

TransitionTiles::TileLook TransitionSplitCols::look(int column, int, const GridSize&, float p) const {
    TileLook tile;
    // Counted in window heights: an offset of 1 is fully off screen.
    tile.offset.y = (column % 2 == 0 ? 1.0f : -1.0f) * transition_easing::easeInOut(p);
    return tile;
}

} // namespace engine
