#pragma once

#include "src/battle/units/CRVSpriteMoveEvil.h"

// The movement of flag bearers: the bearer keeps pace with its team's
// head, waiting while the head lags behind its place and running to catch
// up when it has fallen back, and closes in behind a back-row or immobile
// target head.
class CRVSpriteMoveFlagman : public CRVSpriteMoveEvil {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveFlagman)

    using SpeedOverride = void (CRVSpriteMoveFlagman::*)();

    void march() override;
    void variableSpeed(float distance) override;
    engine::Point getMoveSpeed() override { return m_bWalkingSpeed ? m_walkVector : m_speed; }
    void resetFlag() override;
    void close(int status) override;

    void marchVariable();
    // True when it set out behind the target head.
    bool closePropel(int status);
    bool isWalkingSpeed() const { return m_bWalkingSpeed; }

private:
    SpeedOverride m_pSpeedOverride = nullptr;
    bool m_bWalkingSpeed = false;
};
