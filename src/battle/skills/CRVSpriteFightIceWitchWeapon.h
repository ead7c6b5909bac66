#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

// The ice witch's weapon (the host is the weapon): besides its target it
// splashes the units around itself ("ptSplashRadius" tiles) with
// "fSplashDamageBonus" of its bonus.
class CRVSpriteFightIceWitchWeapon : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightIceWitchWeapon)

    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    void checkSplashDamage(lua_CRVSpriteAI* target, CRVSpriteFightParam& param);
};
