/*
 * Scales the attack of an arriving hit, then delivers that same hit to the target once for each
 * configured cleave.
 */
#include "src/battle/skills/CRVSpriteFightThrowCleave.h"

#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/RoundHalfAway.h"
#include "src/core/config/CRVSpriteConfigItem.h"

void CRVSpriteFightThrowCleave::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightThrow::setConfig(item);
    if (!item) return;
    const int level = levelOfHost();
    m_nCleaveCount = item->getInt("nCleaveCount", level, 1);
    m_fCleavePower = item->getFloat("fCleavepower", level, 1);
}

void CRVSpriteFightThrowCleave::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    // Scaled once, ahead of the loop, so the blows do not compound: attack 10 at power 0.5 with
    // three cleaves lands three blows of 5.
    param.m_nMinAttack = roundHalfAway(static_cast<float>(param.m_nMinAttack) * m_fCleavePower);
    param.m_nMaxAttack = roundHalfAway(static_cast<float>(param.m_nMaxAttack) * m_fCleavePower);
    for (int i = 0; i < m_nCleaveCount; ++i)
        CRVSpriteFightThrow::targetAcceptFight(target, param);
}
