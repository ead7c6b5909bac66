#pragma once

#include "src/battle/skills/CRVSpriteFightScatter.h"

// A rain of meteors: each bullet falls at "fAxisAngle" from the screen's
// edge behind the host onto an impact point of a line of "fRange" tiles
// ahead of it (from "fRangeOffset" tiles on), the line split into one slot
// per ray and each slot taken once in every round of rays.
class CRVSpriteFightMeteor : public CRVSpriteFightScatter {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightMeteor)

    void setConfig(CRVSpriteConfigItem* item) override;
    void shoot() override;

    // A bullet with an empty hit record at the host's position, on the map.
    lua_CRVSpriteAI* createBullet();

    // Where the meteor of the ray lands, with its share of the slot
    // (0 .. 1) at which it falls.
    engine::Point impactPoint(int ray, float share) const;
    // The x of the screen's edge behind the host, in the map's space.
    float edgeBehind() const;

protected:
    float m_fWeaponScaleFloat = 0;
    float m_fRangeOffset = 0;
    float m_fRange = 0;
    float m_fAxisAngle = 0;
    float m_fAngleFloat = 0;
};
