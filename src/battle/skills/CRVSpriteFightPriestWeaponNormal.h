#pragma once

#include "src/battle/skills/CRVSpriteFightWeaponAI.h"

// The priest's plain projectile: every hit it makes weakens the next by
// 0.07 of the host's attack, down to a fifth of it.
class CRVSpriteFightPriestWeaponNormal : public CRVSpriteFightWeaponAI {
public:
    VEK2_DYNAMIC_CLASS(CRVSpriteFightPriestWeaponNormal)

    static constexpr float kBonusLossPerHit = 0.07f;
    static constexpr float kLeastBonus = 0.2f;

    CRVSpriteFightPriestWeaponNormal() = default;
    ~CRVSpriteFightPriestWeaponNormal() override = default;

    void reset() override;
    void targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) override;

    int getHitsTaken() const { return m_nHitsTaken; }

private:
    int m_nHitsTaken = 0;
};
