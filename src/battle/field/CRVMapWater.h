#pragma once

#include "src/battle/field/CRVMapGround.h"

// A water area of the battle map (ground type 2).
class CRVMapWater : public CRVMapGround {
public:
    CRVMapWater() : CRVMapGround(Water) {}
    static void* createDynamicClass() { return new CRVMapWater(); }
};
