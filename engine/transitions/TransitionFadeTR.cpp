#include "engine/transitions/TransitionFadeTR.h"

#include <algorithm>

namespace engine {

TransitionFadeTR* TransitionFadeTR::create(float duration, Scene* scene) {
    return makeTransition<TransitionFadeTR>(duration, scene);
}

TransitionTiles::TileLook TransitionFadeTR::look(int column, int row, const GridSize& tiles, float p) const {
    // Every tile shrinks over half the transition; the last starts at the middle.
    const float start = 0.5f * std::clamp(order(column, row, tiles), 0.0f, 1.0f);
    TileLook tile;
    tile.scale = std::clamp(1 - (p - start) * 2, 0.0f, 1.0f);
    return tile;
}

float TransitionFadeTR::order(int column, int row, const GridSize& tiles) const {
    const int last = tiles.x + tiles.y - 2;
    return last > 0 ? static_cast<float>(column + row) / static_cast<float>(last) : 0;
}

} // namespace engine
