#pragma once

#include "src/battle/field/CRVMapGround.h"

// A lava area of the battle map (ground type 3).
class CRVMapLava : public CRVMapGround {
public:
    CRVMapLava() : CRVMapGround(Lava) {}
    static void* createDynamicClass() { return new CRVMapLava(); }
};
