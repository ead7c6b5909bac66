/*
 * Brackets a node's drawing with a capture and turns the captured picture into a mesh.
 */
#include "engine/actions/GridBase.h"

namespace engine {

bool GridBase::initWithSize(const GridSize& size, const Rect& area) {
    if (size.x <= 0 || size.y <= 0) return false;
    m_gridSize = size;
    m_area = area;
    // This comes last because the subclass reads the size and area set above.
    calculateVertexPoints();
    return true;
}

void GridBase::beforeDraw() {
    m_bCapturing = m_picture.begin();
}

void GridBase::afterDraw() {
    // When the capture did not begin, there is nothing to end or draw.
    if (!m_bCapturing) return;
    m_bCapturing = false;
    m_picture.end();
    blit(m_picture);
}

} // namespace engine
