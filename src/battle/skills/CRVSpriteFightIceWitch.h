#pragma once

#include "src/battle/skills/CRVSpriteFightHeavy.h"

// The ice witch: a melee attack that, while she wakes, throws
// "nAttackTargetLimitWake" weapons one after another, spread over
// "fWakeArea" tiles around a centre near where her foes stand.
class CRVSpriteFightIceWitch : public CRVSpriteFightHeavy {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightIceWitch)

    void setConfig(CRVSpriteConfigItem* item) override;
    void reset() override;
    void checkRealTargetFromEye() override;
    void onRealFight() override;

    void wakeFight();
    // The centre of the wake's weapons: within two tiles of the middle of
    // the foes on the screen (four tiles ahead without one), in tenths of a
    // tile, at her height.
    void checkWakeWeaponPos();
    // The i-th weapon of the wake, at its place in the spread.
    void thrownWakeWeapon(engine::Node* node, int index);

    int getWakeWeaponCount() const { return m_nWakeWeapons; }
    const engine::Point& getWakeCentre() const { return m_wakeCentre; }

private:
    int m_nWakeWeapons = 0;
    engine::Point m_wakeCentre;
};
