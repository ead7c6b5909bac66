#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

// The hoplite's wake: "nLavaCount" lava areas burst one after another,
// "fLavaIntervalFrame" frames apart, each over the host's bone "Area_1",
// "Area_2", ... and each with its share of the bonus. A count below one
// bursts nothing.
class CRVSpriteFightHopliteWake : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightHopliteWake)

    static constexpr int kLavaTag = 3000;

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void onRealFight() override;

    void useWakeFight();
    void attackArea();
    // The bone's box in map pixels; false without the bone.
    bool getAreaRect(int number, engine::Rect& rect) const;

    int getLavaAreasLeft() const { return m_nLavaAreasLeft; }
    float getLavaIntervalFrame() const { return m_fLavaIntervalFrame; }

private:
    float m_fLavaIntervalFrame = 0;
    int m_nLavaAreasLeft = 0;
};
