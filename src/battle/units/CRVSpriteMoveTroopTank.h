#pragma once

#include "src/battle/units/CRVSpriteMoveTroop.h"

// The troop movement of pushers: they confront without a close target of
// their own, closing in again once the team's target is 1.5 tiles away.
class CRVSpriteMoveTroopTank : public CRVSpriteMoveTroop {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveTroopTank)

    bool isTank() const override { return true; }
    void confront(int status) override;
};
