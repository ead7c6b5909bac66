#pragma once

#include "engine/actions/Grid3DAction.h"

namespace engine {

// Shakes every grid vertex by up to `range` points on x and y (and on the
// depth when shakeZ), afresh each update, from the engine's generator.
class Shaky3D : public Grid3DAction {
public:
    static Shaky3D* create(float duration, const GridSize& gridSize, int range, bool shakeZ);
    bool initWithDuration(float duration, const GridSize& gridSize, int range, bool shakeZ);
    using Grid3DAction::initWithDuration;
    Object* copyWithZone(CopyZone* zone) override;
    void update(float t) override;

    int getRange() const { return m_nRange; }
    bool getShakeZ() const { return m_bShakeZ; }

protected:
    int m_nRange = 0;
    bool m_bShakeZ = false;
};

} // namespace engine
