#pragma once

#include "engine/actions/Grid3DAction.h"

namespace engine {

// Waves through the grid's depth: each vertex moves towards or away from
// the eye by sin(2 pi t waves + (x + y) / 100) x amplitude x the amplitude
// rate.
class Waves3D : public Grid3DAction {
public:
    static Waves3D* create(float duration, const GridSize& gridSize, unsigned waves, float amplitude);
    bool initWithDuration(float duration, const GridSize& gridSize, unsigned waves, float amplitude);
    using Grid3DAction::initWithDuration;
    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;

    unsigned getWaves() const { return m_nWaves; }
    float getAmplitude() const { return m_fAmplitude; }

protected:
    unsigned m_nWaves = 0;
    float m_fAmplitude = 0;
};

} // namespace engine
