/*
 * Runs a healing attack on the host's own side. The eye filter is narrowed to friendly units, the
 * target list is sorted by HP fraction, and each unit up to the target limit gets a default attack
 * whose parameters were turned into treatment. The sort takes a plain function, so the sorting
 * module is reached through a static pointer.
 */
#include "src/battle/skills/CRVSpriteFightTreat.h"

#include "engine/base/Assert.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

CRVSpriteFightTreat* CRVSpriteFightTreat::m_pSort = nullptr;

// A copy of the host's eye filter that passes units of the host's side.
const QueryFactor* CRVSpriteFightTreat::getQueryFactor() {
    const QueryFactor* eye = CRVSpriteFightAI::getQueryFactor();
    if (!eye) return nullptr;
    // Works on a copy, so the changes below leave the host's own filter as it was.
    m_queryFactor = *eye;
    m_queryFactor.typeMask = 1;
    m_queryFactor.firstOnly = false;
    return &m_queryFactor;
}

void CRVSpriteFightTreat::fillFightParam(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    CRVSpriteFightAI::fillFightParam(target, param);
    // Runs after the base has filled the attack: 10 to 20 becomes -10 to -20, flagged as treatment
    // instead of damage.
    param.m_nMinAttack = -param.m_nMinAttack;
    param.m_nMaxAttack = -param.m_nMaxAttack;
    param.m_bAttackDamage = 0;
    param.m_bTreatment = 1;
}

bool CRVSpriteFightTreat::sortTargetList(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b) {
    ENGINE_ASSERT(a && b, "sortTargetList ! should be valid both of them");
    if (!a || !b) return false;
    return isFirstHpRatioLess(a, b);
}

bool CRVSpriteFightTreat::sortAttackListHub(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b) {
    ENGINE_ASSERT(m_pSort != nullptr, "sortAttackListHub ! the static ptr must be valid");
    return m_pSort && m_pSort->sortTargetList(a, b);
}

// The module is the sorting one for this sort only, so no battle leaves it
// behind for the next.
void CRVSpriteFightTreat::sortAttackList(CRVSpriteTargetList* list) {
    if (!list) return;
    // Saved and put back, so a sort started inside another one leaves the outer module in place.
    CRVSpriteFightTreat* previous = m_pSort;
    m_pSort = this;
    list->sorts(&sortAttackListHub);
    m_pSort = previous;
}

// The most wounded first; no critical roll, and the attack count stays.
void CRVSpriteFightTreat::fightAttackList(CRVSpriteTargetList* list) {
    if (!list) return;
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    sortAttackList(list);
    const int limit = isWaking() && getConfigItem() ? getConfigItem()->getInt("nAttackTargetLimitWake", 1, 1)
                                                    : m_nTargetLimit;
    const unsigned count = list->count();
    // A negative limit means the whole list, and 0 treats nobody.
    unsigned left = limit < 0 ? count : static_cast<unsigned>(limit);
    for (unsigned i = 0; i < count && left > 0; ++i) {
        lua_CRVSpriteAI* unit = list->get(i);
        // Ignored units use up none of the limit: with limit 2 and the first unit ignored, the
        // second and third are treated.
        if (ignoreTarget(unit, true)) continue;
        attackTargetDefault(unit);
        --left;
    }
}
