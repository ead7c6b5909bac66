#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The witch's wake: her weapon drops from above a little before the
// target, hops onto it and sweeps two tiles on.
class CRVSpriteFightWitchWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightWitchWake)

    static constexpr float kDropTime = 0.23076925f;
    static constexpr float kSweepTime = 1.5384616f;

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;
};
