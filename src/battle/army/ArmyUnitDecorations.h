#pragma once

#include "src/battle/units/CRVUnitDecorations.h"

// The armies' decorations of battle units: the ground shadow and the
// bowstring.
class ArmyUnitDecorations : public CRVUnitDecorations {
public:
    CRVUnitShadow* createShadow(lua_CRVSpriteAI* host, const std::string& frameName) override;
    CRVUnitBowstring* createBowstring(const std::string& name) override;

    // The instance the armies' subsystem installs.
    static ArmyUnitDecorations* shared();
};
