#pragma once

#include "src/battle/skills/CRVSpriteFightMultiBarrel.h"

// A gun of two barrels: its shots leave "fPosOffset" tile heights above
// and below by turns, the upper one first, across attacks until a reset.
class CRVSpriteFightDoubleBarrel : public CRVSpriteFightMultiBarrel {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightDoubleBarrel)

    void reset() override;
    float checkWeaponPos() override;

protected:
    bool m_bLowerBarrel = false;
};
