#pragma once

#include "src/battle/skills/CRVSpriteFightAI.h"

// The elephant soldier's wake: its blow shakes the map and stuns (Coma)
// every unit it hits.
class CRVSpriteFightElephantSoldierWake : public CRVSpriteFightAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightElephantSoldierWake)

    void setConfig(CRVSpriteConfigItem* item) override;
    void onRealFight() override;
    void attackTargetDefault(lua_CRVSpriteAI* target) override;
};
