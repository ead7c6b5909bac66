#pragma once

#include "src/battle/skills/CRVSpriteFightCharge.h"

// The cavalry: a target farther than "fChargeUnit" tiles is charged with
// the plain attack (1); a closer one gets the plain attack or the second
// one (24) by an even draw.
class CRVSpriteFightCavalry : public CRVSpriteFightCharge {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightCavalry)

    void setConfig(CRVSpriteConfigItem* item) override;
    void checkFightAction() override;

    float getChargeUnit() const { return m_fChargeUnit; }
    // The signed distance from the host to its first target's front (0
    // without a target) at the last choice.
    float getTargetDistance() const { return m_fTargetDistance; }

protected:
    float m_fChargeUnit = 1;
    float m_fTargetDistance = 0;
};

// The front of a unit as the host faces: its box's right edge when the host
// faces right, its left edge otherwise.
float frontOfBox(lua_CRVSpriteAI* unit, const lua_CRVSpriteAI* host);
