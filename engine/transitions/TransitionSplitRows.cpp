/*
 * Gives each tile a horizontal offset by its row; TransitionTiles does the drawing.
 */
#include "engine/transitions/TransitionSplitRows.h"

#include "engine/transitions/TransitionEasing.h"

namespace engine {

TransitionSplitRows* TransitionSplitRows::create(float duration, Scene* scene) {
    return makeTransition<TransitionSplitRows>(duration, scene);
}

TransitionTiles::TileLook TransitionSplitRows::look(int, int row, const GridSize&, float p) const {
    TileLook tile;
    // Counted in window widths: an offset of 1 is fully off screen.
    tile.offset.x = (row % 2 == 0 ? 1.0f : -1.0f) * transition_easing::easeInOut(p);
    return tile;
}

} // namespace engine
