/*
 * Heals a fighter with each blow it lands, and turns its wake blow into a plugin on itself.
 * Healing takes the same path as damage: once the base class has handled the hit, a second fight
 * record with a negative amount goes to the host's own acceptFight(). While waking, onRealFight()
 * skips the base attack entirely.
 */
#include "src/battle/skills/CRVSpriteFightBerserker.h"

#include "engine/base/Assert.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfigItem.h"

#include <algorithm>
#include <string>
#include <vector>

Lua_ArmSprite* addWakePluginOnce(CRVSpriteFight* module) {
    lua_CRVSpriteAI* unit = module ? module->host() : nullptr;
    CRVSpriteConfigItem* item = module ? module->getConfigItem() : nullptr;
    if (!unit || !item) return nullptr;
    const std::vector<std::string> names = item->getListString("lsPluginsOnce", 1, {});
    if (names.empty() || names.front().empty()) return nullptr;
    Lua_ArmSprite* plugin = unit->addPlugin(unit, nullptr, unit, names.front());
    if (!plugin) {
        const std::string message = "no plugin " + names.front() + " for " + unit->getName();
        ENGINE_ASSERT(false, ("addWakePluginOnce ! " + message).c_str());
        return nullptr;
    }
    CRVUnitPluginServices::shared()->setPluginLifeTime(plugin, unit->getSkillInjuryTimer());
    return plugin;
}

void CRVSpriteFightBerserker::onRealFight() {
    if (isWaking())
        addWakePluginOnce(this);
    else
        CRVSpriteFightAI::onRealFight();
}

void CRVSpriteFightBerserker::targetAcceptFight(lua_CRVSpriteAI* target, CRVSpriteFightParam& param) {
    CRVSpriteFightAI::targetAcceptFight(target, param);
    lua_CRVSpriteAI* unit = host();
    CRVSpriteConfigItem* item = getConfigItem();
    if (!unit || !target) return;
    const float rate = item ? item->getFloat("fDamageToCure", 1, 0) : 0;
    CRVSpriteFightParam cure;
    cure.m_pTarget = unit;
    cure.m_pAttacker = unit;
    cure.m_bAttackDamage = 0;
    // The cast drops the fraction before the floor of 1 applies. At a rate of 0.25, 250 damage
    // gives 62.5 and so -62, while 2 damage gives 0 and so -1; a missing item also ends at -1.
    cure.m_nFixedAddition = -std::max(1, static_cast<int>(static_cast<float>(param.m_nDamage) * rate));
    unit->acceptFight(&cure);
}
