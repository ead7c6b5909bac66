/*
 * Each request for a shot position reads the side from one flag and flips it, so the request
 * itself advances the alternation.
 */
#include "src/battle/skills/CRVSpriteFightDoubleBarrel.h"

#include "src/core/config/CRVSpriteConfigItem.h"

void CRVSpriteFightDoubleBarrel::reset() {
    CRVSpriteFightMultiBarrel::reset();
    m_bLowerBarrel = false;
}

float CRVSpriteFightDoubleBarrel::checkWeaponPos() {
    CRVSpriteConfigItem* item = getConfigItem();
    const float offset = item ? item->getFloat("fPosOffset", 1, 0) : 0;
    const bool lower = m_bLowerBarrel;
    // Flips even when no item is configured and the offset is 0.
    m_bLowerBarrel = !m_bLowerBarrel;
    return lower ? -offset : offset;
}
