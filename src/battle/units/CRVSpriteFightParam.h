#pragma once

#include "engine/base/Object.h"

#include <cstdint>

class lua_CRVSpriteAI;

// What one hit holds (the values of its record below).
struct CRVSpriteFightValues {
    lua_CRVSpriteAI* m_pTarget = nullptr;
    lua_CRVSpriteAI* m_pAttacker = nullptr;
    int m_nMinAttack = 0;
    int m_nMaxAttack = 0;
    int m_nDamage = 0;
    int m_nBaseDamage = 0;
    // Flat damage added to the roll; negative heals.
    int m_nFixedAddition = 0;
    // Written from the target; a negative value leaves the attacker's
    // matching element out of the elemental term.
    int m_nTargetFireResistance = 0;
    int m_nTargetIceResistance = 0;
    int m_nTargetThunderResistance = 0;
    float m_fBonusFactor = 1.0f;
    // Below 0 no rising number is shown.
    float m_fLabelScale = 1.0f;
    // Not the first section of the attack.
    std::uint8_t m_bLaterSection = 0;
    // A cure hit: the roll is clamped to 0 or below and heals.
    std::uint8_t m_bTreatment = 0;
    // A damage hit: the roll is clamped to 0 or above.
    std::uint8_t m_bAttackDamage = 1;
    std::uint8_t m_bNoRebound = 0;
    std::uint8_t m_bCritical = 0;
    std::uint8_t m_bSpecialBonus = 0;
    // Forces the attacker's injury rates even while it wakes.
    std::uint8_t m_bPlainRate = 0;
    // Applies the attacker's skill rate.
    std::uint8_t m_bSkillHit = 0;
};

// One hit: what an attack, a weapon, a skill or a rebound hands to the
// target's acceptFight. Usually built on the stack for the one hit; the
// hit resolution writes the damage and the target's resistances into it,
// and the observers of the hit notifications may change it in place.
// Neither unit is retained: the record lives no longer than the hit.
class CRVSpriteFightParam : public engine::Object, public CRVSpriteFightValues {
public:
    CRVSpriteFightParam() = default;
    // A new record of the same hit, to apply the hit again as it was
    // before a resolution changed it; copies are made only on purpose.
    explicit CRVSpriteFightParam(const CRVSpriteFightParam& other)
        : engine::Object(), CRVSpriteFightValues(other) {}
    CRVSpriteFightParam& operator=(const CRVSpriteFightParam&) = delete;
};
