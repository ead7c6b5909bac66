#pragma once

#include "src/battle/units/CRVSpriteMoveVector.h"

// A wavy flight: the host moves along x by its speed while its height
// swings around the height it started at; the phase advances by the
// speed's y plus a small random wobble every frame, and the host turns
// along its path.
class CRVSpriteMoveSine : public CRVSpriteMoveVector {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveSine)

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void setMoveSpeed(const engine::Point& speed) override;
    void updateByVector(float dt) override;

    float getAngle() const { return m_fAngle; }
    int getUpDownSign() const { return m_nUpDownSign; }

private:
    float m_fAngle = 0;      // radians
    float m_fBaseHeight = 0; // map y; 0 until taken
    float m_fAmplitude = 0;  // tiles
    engine::Point m_lastPosition;
    bool m_bUpDownByTurns = false;
    int m_nUpDownSign = 0; // 0 until decided
};
