#pragma once

#include "src/battle/field/BattleServiceSlot.h"

class CRVUnitSilk;
struct CRVSilkParams;

// How units get a silk ribbon: the script widgets' library, which owns the
// ribbon node, installs it. Answers an autoreleased ribbon, or null when it
// cannot be made (or nothing is installed).
class CRVUnitSilkMaker : public BattleServiceSlot<CRVUnitSilkMaker> {
public:
    virtual ~CRVUnitSilkMaker() = default;
    virtual CRVUnitSilk* createSilk(const CRVSilkParams&) { return nullptr; }
};
