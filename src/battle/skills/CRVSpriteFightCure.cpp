/*
 * Adds a chance of healing to an ordinary attack: once the base class has dealt with a section's
 * targets, a successful roll sends a negative-damage hit back through targetAcceptFight.
 */
#include "src/battle/skills/CRVSpriteFightCure.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <cmath>

void CRVSpriteFightCure::setConfig(CRVSpriteConfigItem* item) {
    CRVSpriteFightAI::setConfig(item);
    if (!item) return;
    m_nCureHpPercent = item->getInt("nCureHpPercent", 1, 0);
    m_nCureProbabilityTotal = item->getInt("nCureProbabilityTotal", 1, -1);
    m_nCureProbability = item->getInt("nCureProbability", 1, 0);
}

int CRVSpriteFightCure::getCureChance() const {
    if (m_nCureProbabilityTotal < 0) return m_nCureProbability;
    // Integer division drops the remainder: a total of 50 over 3 sections gives 16 each. A section
    // count of 0 is treated as 1.
    return m_nCureProbabilityTotal / std::max(m_nSectionCount, 1);
}

int CRVSpriteFightCure::cureAmount(int maxHP, int percent) {
    return static_cast<int>(std::ceil(static_cast<double>(maxHP) * percent / 100.0));
}

void CRVSpriteFightCure::fightAttackList(CRVSpriteTargetList* list) {
    CRVSpriteFightAI::fightAttackList(list);
    // A chance of 30 heals on rolls 0 to 29.
    if (BF_rand() % 100 >= getCureChance()) return;
    lua_CRVSpriteAI* unit = host();
    if (!unit) return;
    if (lua_CRVSpriteAI* owner = unit->getHost()) unit = owner;
    engine::RefPtr<lua_CRVSpriteAI> keep(unit);
    CRVSpriteFightParam param;
    param.m_pTarget = unit;
    param.m_pAttacker = unit;
    // Negative because the hit path adds damage: 5 percent of 1001 is 50.05, rounded up to 51 and
    // passed as -51.
    param.m_nFixedAddition = -cureAmount(unit->getMaxHP(), m_nCureHpPercent);
    param.m_bAttackDamage = 0;
    targetAcceptFight(unit, param);
}
