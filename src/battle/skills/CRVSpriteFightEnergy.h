#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The attack of an energy sprite flying back to the unit that owns it: it
// finds nothing but that owner in its collision box, and its hit heals the
// owner by a share of the sprite's attack and fills the owner's fury.
class CRVSpriteFightEnergy : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightEnergy)

    void checkPreTargetFromEye() override;
    void onRealFight() override;
};
