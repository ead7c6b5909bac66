#pragma once

#include "src/battle/units/CRVSpriteMoveTroop.h"

// The troop movement of rushers: while confronting, unless it leads its
// team alone, a rusher falls back to its attack distance from the target.
class CRVSpriteMoveTroopRush : public CRVSpriteMoveTroop {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveTroopRush)

    bool isRush() const override { return true; }
    void confront(int status) override;
    int confrontNormal() override { return CRVSpriteMoveTroop::confrontNormal(0.194f, 40, 15); }
    bool hasTargetForClose(lua_CRVSpriteAI*& out) override;
    using CRVSpriteMoveTroop::confrontNormal;

    // True when it took the step.
    bool confrontBack(int status);
};
