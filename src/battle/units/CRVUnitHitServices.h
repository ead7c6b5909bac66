#pragma once

#include "src/battle/field/BattleServiceSlot.h"

#include <string>

// What the battle units ask of the hit table, which lives with the skills
// above them: the skills' subsystem installs the hit manager's side. Until
// then no armature has an armour material.
class CRVUnitHitServices : public BattleServiceSlot<CRVUnitHitServices> {
public:
    virtual ~CRVUnitHitServices() = default;

    // The armour material the hit table gives the armature, 0 when it
    // lists none.
    virtual int getArmorMaterial(const std::string& armatureName) { return 0; }
};
