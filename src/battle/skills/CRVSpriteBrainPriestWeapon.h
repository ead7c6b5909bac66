#pragma once

#include "src/battle/units/CRVSpriteBrain.h"
#include "src/core/factory/DynamicClassFactory.h"

// The brain of the priest's bouncing projectile: once its cool-down has
// passed it plays its birth, flies on walking, starts its one attack, lets
// the attack run until the bounces are over and dies.
class CRVSpriteBrainPriestWeapon : public CRVSpriteBrain {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteBrainPriestWeapon)

    CRVSpriteBrainPriestWeapon() = default;
    ~CRVSpriteBrainPriestWeapon() override = default;

    void initBehaviorTree() override;
};
