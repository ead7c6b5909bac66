/*
 * Displaces each vertex of a grid at random on every update, without regard to the progress.
 * Offsets are added to the vertex's original place and not to its last one, so the shaking does
 * not drift over time.
 */
#include "engine/actions/Shaky3D.h"

#include "engine/base/Random.h"

namespace engine {

Shaky3D* Shaky3D::create(float duration, const GridSize& gridSize, int range, bool shakeZ) {
    auto* action = new Shaky3D();
    action->initWithDuration(duration, gridSize, range, shakeZ);
    action->autorelease();
    return action;
}

bool Shaky3D::initWithDuration(float duration, const GridSize& gridSize, int range, bool shakeZ) {
    if (!initWithSize(gridSize, duration)) return false;
    // A negative range means the same as its positive value.
    m_nRange = range < 0 ? -range : range;
    m_bShakeZ = shakeZ;
    return true;
}

Object* Shaky3D::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Shaky3D* copy = copyTargetFromZone<Shaky3D>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_gridSize, m_nRange, m_bShakeZ);
    return copy;
}

void Shaky3D::update(float) {
    Grid3D* grid = getGrid();
    if (!grid) return;
    const float range = static_cast<float>(m_nRange);
    // Both ends are included, as a row of n cells has n + 1 vertices.
    for (int i = 0; i <= m_gridSize.x; ++i) {
        for (int j = 0; j <= m_gridSize.y; ++j) {
            Vertex3F v = grid->originalVertex(i, j);
            // With a range of 5, x = 10 lands between 5 and 15.
            v.x += Random::randomMinus1To1() * range;
            v.y += Random::randomMinus1To1() * range;
            if (m_bShakeZ) v.z += Random::randomMinus1To1() * range;
            grid->setVertex(i, j, v);
        }
    }
}

} // namespace engine
