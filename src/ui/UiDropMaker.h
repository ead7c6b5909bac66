#pragma once

#include "src/battle/units/CRVUnitDropMaker.h"

// The drops of dying units: a drop node of the icon at the middle of the
// unit's first collision box, on the battle map at z-order 2500, thrown out
// after the delay.
class UiDropMaker : public CRVUnitDropMaker {
public:
    static constexpr int kDropZOrder = 2500;

    void createDropThing(lua_CRVSpriteAI* unit, const std::string& icon, const CRVDropProperty& drop,
                         float delay) override;
    static UiDropMaker* shared();
};
