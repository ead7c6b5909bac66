#pragma once

#include "src/battle/field/BattleServiceSlot.h"

#include <string>

struct CRVDropProperty;
class lua_CRVSpriteAI;

// How a dying unit's drops come out: the armies' drop nodes, placed at the
// middle of the unit's first collision box and thrown out after the delay;
// nothing drops until their library installs this.
class CRVUnitDropMaker : public BattleServiceSlot<CRVUnitDropMaker> {
public:
    virtual ~CRVUnitDropMaker() = default;
    virtual void createDropThing(lua_CRVSpriteAI* unit, const std::string& icon, const CRVDropProperty& drop,
                                 float delay) {}
};
