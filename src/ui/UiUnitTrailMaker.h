#pragma once

#include "src/battle/units/CRVUnitTrailMaker.h"

// The script widgets' motion trails for weapon units.
class UiUnitTrailMaker : public CRVUnitTrailMaker {
public:
    engine::Node* createTrail(const CRVTrailParams& params) override;
    static UiUnitTrailMaker* shared();
};
