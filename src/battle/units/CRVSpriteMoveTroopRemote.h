#pragma once

#include "src/battle/units/CRVSpriteMoveTroop.h"

// The troop movement of ranged units: they keep their stand-off distance
// from the target (stepping back when too near) and step apart from a
// ranged friend they stand on while confronting.
class CRVSpriteMoveTroopRemote : public CRVSpriteMoveTroop {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteMoveTroopRemote)

    bool isRemote() const override { return true; }
    bool hasTargetForClose(lua_CRVSpriteAI*& out) override;
    int checkTargetInCloseDistance(lua_CRVSpriteAI* unit) override;
    void close(int status) override;
    void confront(int status) override;
    void closeEnd() override;

    // --- virtual, after the troop's ---
    // d clamped into the band the unit wants to stand in (pixels).
    virtual float closeOrigin(const engine::Point& confrontDistance, float d);

    bool isTargetInRemote(lua_CRVSpriteAI* unit, int mode);
    bool isMaxAtkDistCrossTargetHead(lua_CRVSpriteAI* unit);
    int getDefaultConfrontDirection();

protected:
    // The first friendly fighting role that overlaps the band k box widths
    // wide around the unit's centre, or null.
    lua_CRVSpriteAI* friendOverlapping(float k);
    void confrontInplace(int status);
};
