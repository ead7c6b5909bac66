/*
 * Deals plain hits down a target list, with the attack as judge of whom to ignore and its host as
 * the source of attack values.
 */
#include "src/battle/skills/CRVOnceHitWalk.h"

#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/CRVSpriteFight.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

void CRVOnceHitWalk::hitList(CRVSpriteFight& fight, CRVSpriteTargetList* list, int pluginChance, int count) {
    if (!list) return;
    // The list, like the unit and host below, is held because a hit can run code that lets go of
    // it.
    engine::RefPtr<CRVSpriteTargetList> keep(list);
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* unit = list->get(i);
        if (!fight.ignoreTarget(unit, true)) hitOnce(fight, unit, pluginChance);
        // With count 2 the walk ends after places 0 and 1.
        if (count > 0 && i + 1 >= static_cast<unsigned>(count)) break;
    }
}

void CRVOnceHitWalk::hitOnce(CRVSpriteFight& fight, lua_CRVSpriteAI* unit, int pluginChance) {
    lua_CRVSpriteAI* host = fight.host();
    if (!unit || !host) return;
    engine::RefPtr<lua_CRVSpriteAI> keepUnit(unit);
    engine::RefPtr<lua_CRVSpriteAI> keepHost(host);
    CRVSpriteFightParam param;
    param.m_pTarget = unit;
    param.m_pAttacker = host;
    param.m_nMinAttack = host->getMinAp();
    param.m_nMaxAttack = host->getMaxAp();
    fight.targetAcceptFight(unit, param);
    // The roll is drawn even at chance 0, so the chance does not shift the generator's sequence.
    if (BF_rand() % 100 < pluginChance)
        host->addPlugins(fight.getConfigItem(), host, nullptr, unit, "lsPlugins");
}
