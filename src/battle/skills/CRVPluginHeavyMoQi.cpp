/*
 * Makes the target's repeated hits on one unit stronger. onAttack raises the hit's attack range by
 * the struck unit's level in m_gas and then raises that level; entries leave through onDead,
 * dropRecycled, reset or onExit. An entry holds a reference to its unit, so the unit's current id
 * can still be compared with the key.
 */
#include "src/battle/skills/CRVPluginHeavyMoQi.h"

#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/lua_CRVParallaxNode.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <algorithm>

CRVPluginHeavyMoQi::~CRVPluginHeavyMoQi() = default;

void CRVPluginHeavyMoQi::onExit() {
    if (!lua_CRVParallaxNode::m_bIsEnter) m_gas.clear();
    CRVPluginHeavy::onExit();
}

// The gas belongs to one battle of the plugin.
void CRVPluginHeavyMoQi::reset() {
    m_gas.clear();
    CRVPluginHeavy::reset();
}

void CRVPluginHeavyMoQi::effectAtAttack(bool on) {
    switchTalent(on, {{notification::AcceptingFight, callfuncO_selector(CRVPluginHeavyMoQi::onAttack)},
                      {notification::RoleDead, callfuncO_selector(CRVPluginHeavyMoQi::onDead)}});
}

void CRVPluginHeavyMoQi::dropRecycled() {
    for (auto it = m_gas.begin(); it != m_gas.end();)
        it = it->second.unit->getUnitID() != it->first ? m_gas.erase(it) : std::next(it);
}

void CRVPluginHeavyMoQi::onAttack(engine::Object* object) {
    CRVSpriteFightParam* hit = damageHit(object);
    lua_CRVSpriteAI* target = getTarget();
    if (!hit || !target || hit->m_bLaterSection || !hit->m_pAttacker || hit->m_pAttacker->isWaking()) return;
    if (!hit->m_pTarget || getRole(hit->m_pAttacker) != target) return;
    dropRecycled();
    // A new entry starts at level 0 without a unit; the unit must be set at once, because
    // dropRecycled dereferences it.
    Gas& gas = m_gas[hit->m_pTarget->getUnitID()];
    if (!gas.unit) gas.unit = hit->m_pTarget;
    // The level is read before it rises, so the first hit gains nothing: with fApPercent 0.25,
    // nMaxLevel 3 and an attack of 200, the hits go 200, 250, 300, 350, 350.
    const float share = itemFloat("fApPercent") * gas.level;
    hit->m_nMaxAttack += static_cast<int>(hit->m_nMaxAttack * share);
    hit->m_nMinAttack += static_cast<int>(hit->m_nMinAttack * share);
    gas.level = std::min(gas.level + 1, itemInt("nMaxLevel"));
}

void CRVPluginHeavyMoQi::onDead(engine::Object* object) {
    if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(object)) m_gas.erase(unit->getUnitID());
}

int CRVPluginHeavyMoQi::getMagicGasLevel(const lua_CRVSpriteAI* unit) const {
    if (!unit) return 0;
    auto it = m_gas.find(unit->getUnitID());
    return it != m_gas.end() ? it->second.level : 0;
}
