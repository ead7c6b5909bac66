#pragma once

#include "src/battle/units/CRVSpriteBrainWeapon.h"

// Attacks once after its birth, then kills itself.
class CRVSpriteBrainFightThenDeath : public CRVSpriteBrainWeapon {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainFightThenDeath)

    void initBehaviorTree() override;
    virtual Node* initBrainAttack();
    virtual Node* initBrainBorn();
};

// A thrown weapon: one whose template has no pass-through count attacks
// once and dies; any other keeps attacking until it has flown its
// distance, stays "fRemain" seconds more (level 1, default 0) and dies.
class CRVSpriteBrainThrowWeapon : public CRVSpriteBrainWeapon {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainThrowWeapon)

    void initBehaviorTree() override;
    virtual Node* initBrainAttack();
};

// A spinning weapon: it attacks whenever it can, without a cool-down, and
// dies when used up or once it is hidden.
class CRVSpriteBrainConvoluteWeapon : public CRVSpriteBrainWeapon {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainConvoluteWeapon)
    void initBehaviorTree() override;
};

// A weapon that bounces along: one attack, then it waits for its death and
// plays Death.
class CRVSpriteBrainWeaponBounceHoriz : public CRVSpriteBrainWeapon {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainWeaponBounceHoriz)
    void initBehaviorTree() override;
};

// Like the plain weapon, but it ends with its Disappear action and dies
// once that has finished.
class CRVSpriteBrainPowerAcross : public CRVSpriteBrainWeapon {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainPowerAcross)
    void initBehaviorTree() override;

private:
    // Sequence(alive; Disappear; fly on; wait for its end; stop the
    // particles; Death).
    static Node* fade();
};
