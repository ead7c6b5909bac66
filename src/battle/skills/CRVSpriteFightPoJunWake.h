#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

// PoJun's wake: "fDisappearTime" seconds into the wake action the host
// vanishes to the middle of the screen, and "fAttackContinuedTime" seconds
// later it is back where it stood.
class CRVSpriteFightPoJunWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPoJunWake)

    void setConfig(CRVSpriteConfigItem* item) override;
    void changeFightAction() override;

    // The map x under the middle of the visible screen.
    static float screenMiddleX();

    float getDisappearTime() const { return m_fDisappearTime; }
    float getAttackContinuedTime() const { return m_fAttackContinuedTime; }

private:
    float m_fDisappearTime = 0;
    float m_fAttackContinuedTime = 0;
};
