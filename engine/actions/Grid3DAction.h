#pragma once

#include "engine/actions/Grid3D.h"
#include "engine/actions/IntervalAction.h"

namespace engine {

// An interval action that bends its target's grid: starting it gives the
// target an active Grid3D of the action's size over the director's window
// (reusing the target's grid when it is one of that size and may be
// reused). The grid stays on the target when the action ends; StopGrid
// turns it off.
class Grid3DAction : public IntervalAction {
public:
    bool initWithSize(const GridSize& gridSize, float duration);
    void startWithTarget(Node* target) override;
    // Keeps the grid for the reverse of a grid action: none has one.
    FiniteTimeAction* reverse() override { return nullptr; }

    const GridSize& getGridSize() const { return m_gridSize; }
    Grid3D* getGrid() const;
    void setAmplitudeRate(float rate) override { m_fAmplitudeRate = rate; }
    float getAmplitudeRate() override { return m_fAmplitudeRate; }

protected:
    GridSize m_gridSize;
    float m_fAmplitudeRate = 1;
};

} // namespace engine
