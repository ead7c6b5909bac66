#pragma once

#include "src/battle/units/CRVUnitRiseLabels.h"

// The units' rising HP numbers on the armies' rising-label controls: type 0
// for damage to the player's side, 1 for the other side, 2 a critical hit,
// 3 a cure and 4 a special-bonus hit, the last three with their pictures.
class ArmyRiseLabels : public CRVUnitRiseLabels {
public:
    void riseBloodLabel(lua_CRVSpriteAI* unit, float value, const CRVSpriteFightParam* param) override;
    static ArmyRiseLabels* shared();
};
