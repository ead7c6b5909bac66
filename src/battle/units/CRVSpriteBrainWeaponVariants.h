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
