#pragma once

#include "src/battle/units/CRVSpriteWeapon.h"

// A weapon whose "Effect" bone shows the particle its "sParticle" names.
class CRVSpriteWeaponEnergy : public CRVSpriteWeapon {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteWeaponEnergy)

    engine::Object* copyWithZone(engine::CopyZone* zone) override;
    void onInitModule() override;
};
