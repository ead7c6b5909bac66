/*
 * Lowers the damage bonus after each hit and restores it on reset.
 */
#include "src/battle/skills/CRVSpriteFightPriestWeaponNormal.h"

#include <algorithm>

void CRVSpriteFightPriestWeaponNormal::reset() {
    CRVSpriteFightWeaponAI::reset();
    m_fDamageBonus = 1.0f;
    m_nHitsTaken = 0;
}

void CRVSpriteFightPriestWeaponNormal::targetAcceptFight(lua_CRVSpriteAI* target,
                                                         CRVSpriteFightParam& param) {
    if (!target) return;
    CRVSpriteFightWeaponAI::targetAcceptFight(target, param);
    ++m_nHitsTaken;
    // The loss follows the hit, so the first one counts in full. Then come 0.93, 0.86 and so on,
    // held at 0.2 from the twelfth hit.
    m_fDamageBonus = std::max(m_fDamageBonus - kBonusLossPerHit, kLeastBonus);
}
