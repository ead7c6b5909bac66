#pragma once

#include "src/battle/skills/CRVSpriteFightThrow.h"

// The artillery's shell (the host is the shell): it bursts where it lands
// with its explosion effect and hits there; while the artillery wakes it
// hits "nAttackSectionForAcross" times, sharing its bonus among the hits.
class CRVSpriteFightArtilleryWeapon : public CRVSpriteFightThrow {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightArtilleryWeapon)

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;
    int getAttackSectionForAcross() override { return m_nAttackSectionForAcross; }
    void onThrowFinish() override;

private:
    int m_nAttackSectionForAcross = 0;
};
