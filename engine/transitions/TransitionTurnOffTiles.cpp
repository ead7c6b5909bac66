/*
 * Gives each tile a place in a shuffled order, fixed at creation, and hides it once the progress
 * passes that place.
 */
#include "engine/transitions/TransitionTurnOffTiles.h"

#include "engine/base/Random.h"
#include "engine/director/Director.h"

#include <numeric>
#include <utility>

namespace engine {

TransitionTurnOffTiles* TransitionTurnOffTiles::create(float duration, Scene* scene) {
    return makeTransition<TransitionTurnOffTiles>(duration, scene);
}

bool TransitionTurnOffTiles::initWithDuration(float duration, Scene* scene) {
    if (!TransitionTiles::initWithDuration(duration, scene)) return false;
    m_grid = tiles(Director::sharedDirector()->getWinSize());
    m_turns.resize(static_cast<size_t>(m_grid.x) * static_cast<size_t>(m_grid.y));
    std::iota(m_turns.begin(), m_turns.end(), 0);
    // Fisher-Yates from the engine's generator.
    for (size_t i = m_turns.size(); i > 1; --i)
        std::swap(m_turns[i - 1], m_turns[Random::next() % i]);
    return true;
}

TransitionTiles::TileLook TransitionTurnOffTiles::look(int column, int row, const GridSize& tiles,
                                                       float p) const {
    TileLook tile;
    // A grid unlike the one shuffled has no matching turns, so its tiles stay shown rather than
    // index past the list.
    if (!(tiles == m_grid)) return tile;
    const int turn =
        m_turns[static_cast<size_t>(row) * static_cast<size_t>(tiles.x) + static_cast<size_t>(column)];
    // With 96 tiles and p = 0.5, turns 0 to 47 are hidden and 48 to 95 shown; at p = 1 none
    // remain.
    tile.shown = static_cast<float>(turn) >= p * static_cast<float>(m_turns.size());
    return tile;
}

} // namespace engine
