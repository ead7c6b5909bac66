#pragma once

#include "src/battle/skills/CRVSpriteFightCavalry.h"

// The armoured cavalry: a cavalry whose wake chooses its action as any
// attack does and, instead of hitting, puts its wake plugin on itself for
// the host's skill injury time.
class CRVSpriteFightArmorCavalry : public CRVSpriteFightCavalry {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightArmorCavalry)

    void onRealFight() override;
    void checkFightAction() override;
};
