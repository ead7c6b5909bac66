#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"
#include "src/battle/skills/CRVSpriteFightWeaponAI.h"

// Perivale's attack: Fight throws its weapon, which swells to twice its
// size in half a second; Fight2 is the plain hit; any other action does
// nothing.
class CRVSpriteRolePerivaleFight : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteRolePerivaleFight)

    static constexpr float kSwellTime = 0.5f;
    static constexpr float kSwellScale = 2.0f;

    void onRealFight() override;
};

// Perivale's thrown weapon: each hit moves "nGetFury" fury from the target
// to the weapon's owner.
class CRVSpriteFightPerivaleWeapon : public CRVSpriteFightWeaponAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPerivaleWeapon)

    void setConfig(CRVSpriteConfigItem* item) override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    int getFuryMoved() const { return m_nGetFury; }

private:
    int m_nGetFury = 0;
};
