#pragma once

#include "src/battle/units/CRVUnitSilkMaker.h"

// The script widgets' silk ribbons for battle units.
class UiUnitSilkMaker : public CRVUnitSilkMaker {
public:
    CRVUnitSilk* createSilk(const CRVSilkParams& params) override;
    static UiUnitSilkMaker* shared();
};
