/*
 * Moves a grid's vertices along z with a travelling sine. Each update starts from the original
 * vertices, so displacements do not add up, and the vertex position shifts the phase, which makes
 * the waves run diagonally.
 */
#include "engine/actions/Waves3D.h"

#include <cmath>
#include <numbers>

namespace engine {

Waves3D* Waves3D::create(float duration, const GridSize& gridSize, unsigned waves, float amplitude) {
    auto* action = new Waves3D();
    action->initWithDuration(duration, gridSize, waves, amplitude);
    action->autorelease();
    return action;
}

bool Waves3D::initWithDuration(float duration, const GridSize& gridSize, unsigned waves, float amplitude) {
    if (!initWithSize(gridSize, duration)) return false;
    m_nWaves = waves;
    m_fAmplitude = amplitude;
    return true;
}

Object* Waves3D::copyWithZone(CopyZone* zone) {
    CopyZone local;
    Waves3D* copy = copyTargetFromZone<Waves3D>(zone, local);
    IntervalAction::copyWithZone(&local);
    copy->initWithDuration(m_fDuration, m_gridSize, m_nWaves, m_fAmplitude);
    // initWithDuration does not take the rate, so it is carried over separately.
    copy->m_fAmplitudeRate = m_fAmplitudeRate;
    return copy;
}

void Waves3D::update(float t) {
    Grid3D* grid = getGrid();
    if (!grid) return;
    // m_nWaves is the number of full cycles over the duration: with 2 waves, t = 0.25 gives a
    // phase of pi.
    const float phase = 2 * std::numbers::pi_v<float> * t * static_cast<float>(m_nWaves);
    // The bounds are inclusive because 4 x 3 cells have 5 x 4 vertices.
    for (int i = 0; i <= m_gridSize.x; ++i) {
        for (int j = 0; j <= m_gridSize.y; ++j) {
            Vertex3F v = grid->originalVertex(i, j);
            v.z += std::sin(phase + (v.y + v.x) * 0.01f) * m_fAmplitude * m_fAmplitudeRate;
            grid->setVertex(i, j, v);
        }
    }
}

} // namespace engine
