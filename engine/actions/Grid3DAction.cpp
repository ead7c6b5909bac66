/*
 * Gives a target the grid that a grid action bends, either by taking over the present one or by
 * building a new one.
 */
#include "engine/actions/Grid3DAction.h"

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace engine {

bool Grid3DAction::initWithSize(const GridSize& gridSize, float duration) {
    if (!initWithDuration(duration)) return false;
    m_gridSize = gridSize;
    return true;
}

void Grid3DAction::startWithTarget(Node* target) {
    IntervalAction::startWithTarget(target);
    if (!target) return;
    auto* current = dynamic_cast<Grid3D*>(target->getGrid());
    // A reused grid keeps its bent vertices, so the next action continues from that shape. Each
    // takeover uses up one count: with a count of 1, the first action reuses the grid and the one
    // after it builds a flat one.
    if (current && current->getGridSize() == m_gridSize && current->getReuseGrid() > 0) {
        current->setActive(true);
        current->setReuseGrid(current->getReuseGrid() - 1);
        return;
    }
    const Size win = Director::sharedDirector()->getWinSize();
    Grid3D* grid = Grid3D::create(m_gridSize, Rect(Point(), win));
    // A size without columns or rows yields no grid, and the target keeps what it had.
    if (!grid) return;
    grid->setActive(true);
    target->setGrid(grid);
}

Grid3D* Grid3DAction::getGrid() const {
    return m_pTarget ? dynamic_cast<Grid3D*>(m_pTarget->getGrid()) : nullptr;
}

} // namespace engine
