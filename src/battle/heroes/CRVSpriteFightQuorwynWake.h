#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

// Quorwyn's wake: with the wake action he leaps straight up, hangs and
// comes down where he started, and shoots at a point on the ground 1.5
// tiles short of the first target. The attack ends only when both the wake
// action and the leap have ended, in either order.
class CRVSpriteFightQuorwynWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightQuorwynWake)

    static constexpr int kLeapTag = 1000;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void changeFightAction() override;
    void endFightActionNotify(int action) override;
    engine::Point getWeaponShootPosition() override;

    // --- own ---
    void instantMove();
    void endJumping();

    bool isJumping() const { return m_bJumping; }
    bool isActionEnded() const { return m_bActionEnded; }

private:
    bool m_bJumping = false;
    bool m_bActionEnded = false;
    float m_fJumpPrepareFrame = 0;
    float m_fJumpFrame = 0;
    float m_fJumpHangFrame = 0;
    float m_fJumpDownFrame = 0;
    float m_fJumpHigh = 0;
    float m_fJumpActionRate = 0;
    float m_fDownActionRate = 0;
};
