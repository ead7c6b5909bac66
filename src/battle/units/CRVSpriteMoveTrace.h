#pragma once

#include "src/battle/units/CRVSpriteMoveVector.h"

// A homing flight: the host flies along a heading that turns towards its
// destination, faster the longer it flies (an eased boost), with the turn
// and the speed capped; arriving finishes the flight.
class CRVSpriteMoveTrace : public CRVSpriteMoveVector {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveTrace)

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void setMoveSpeed(const engine::Point& speed) override;
    void updateByVector(float dt) override;
    bool checkDestn() override;
    bool isOutOfDistance() override { return m_bFinished; }

    float getHeading() const { return m_fHeading; }
    float getBoost() const { return m_fBoost; }
    bool isStarted() const { return m_bStarted; }
    bool isFinished() const { return m_bFinished; }

protected:
    void tracking(float dt);

    float m_fTurnRate = 0;
    float m_fAcceleration = 0;
    float m_fEasePower = 0;
    float m_fSpeedLimit = 20;
    float m_fTurnLimit = 180; // degrees
    float m_fHeading = 0;     // degrees
    float m_fBoost = 0;
    float m_fEaseTime = 0;
    bool m_bStarted = false;
    bool m_bFinished = false;
};
