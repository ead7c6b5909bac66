#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// An attack whose sections may heal its own unit: after each section's
// hits a roll of the battle generator against the heal chance heals the
// host (or the unit that owns it) by a share of its base maximum HP.
class CRVSpriteFightCure : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightCure)

    void setConfig(CRVSpriteConfigItem* item) override;
    void fightAttackList(CRVSpriteTargetList* list) override;

    // The chance of one section: the total shared among the sections when
    // it is 0 or more, else the chance per section.
    int getCureChance() const;
    // ceil(base maximum HP x percent / 100).
    static int cureAmount(int maxHP, int percent);

protected:
    int m_nCureHpPercent = 0;
    int m_nCureProbabilityTotal = -1;
    int m_nCureProbability = 0;
};
