/*
 * Runs one-shot cures over the units that getFullScreenByType returns for the host. The base
 * execute makes the host the plugin's target as well and calls the virtual cureSprite per unit, so
 * the class that clears debuffs overrides that method alone. The last class replaces execute
 * instead: it sorts the list by need and heals the first live unit. A heal travels through
 * acceptFight as a hit with a negative fixed addition.
 */
#include "src/battle/skills/CRVPluginHeavyNurse.h"

#include "engine/base/Assert.h"
#include "src/battle/units/CRVSpriteAIFunctions.h"
#include "src/battle/units/CRVSpriteFightParam.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVUnitQueries.h"
#include "src/battle/units/lua_CRVSpriteAI.h"

#include <cmath>
#include <utility>
#include <vector>

namespace {

constexpr int kTypeRole = 1;

// The live units of the list, held with their ids: a heal may send one
// back to the pool.
std::vector<std::pair<engine::RefPtr<lua_CRVSpriteAI>, int64_t>> heldUnits(const CRVSpriteTargetList* list) {
    std::vector<std::pair<engine::RefPtr<lua_CRVSpriteAI>, int64_t>> units;
    // A null list yields an empty result, so the base execute need not test for it.
    for (unsigned i = 0; list && i < list->count(); ++i)
        if (lua_CRVSpriteAI* unit = list->get(i)) units.emplace_back(unit, unit->getUnitID());
    return units;
}

} // namespace

bool CRVPluginHeavyNurse::execute(lua_CRVSpriteAI* host, CRVPlugin*, int) {
    setHost(host);
    setTarget(host);
    if (!host) return false;
    engine::RefPtr<CRVSpriteTargetList> list(getFullScreenByType(host, kTypeRole));
    for (auto& [unit, id] : heldUnits(list.get()))
        if (unit->getUnitID() == id) cureSprite(unit.get());
    return true;
}

void CRVPluginHeavyNurse::cureSprite(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* target = getTarget();
    if (!target || !unit) return;
    CRVSpriteFightParam hit;
    // An attack value of 120.4 with nCure 50 gives -120 - 50 = -170; the minus sign makes the hit
    // a cure.
    hit.m_nFixedAddition = static_cast<int>(std::nearbyint(-getDamageByTargetAp(target))) - itemInt("nCure");
    hit.m_fLabelScale = -1.0f;
    hit.m_bAttackDamage = 0;
    unit->acceptFight(&hit);
    unit->addPlugin(target, nullptr, unit, itemString("sCureEffect"));
    if (Lua_ArmSprite* buff = unit->addPlugin(nullptr, nullptr, unit, "Potion_TreatBuff")) {
        // Cancels the unit's own scale: a unit at 2 gets a buff at 0.5. A zero scale is skipped to
        // avoid dividing by it.
        if (unit->getScaleX() != 0) buff->setScaleX(1 / unit->getScaleX());
        if (unit->getScaleY() != 0) buff->setScaleY(1 / unit->getScaleY());
        if (auto* plugin = dynamic_cast<CRVPlugin*>(buff)) plugin->setLifeTime(2);
    }
}

void CRVPluginHeavyJingHua::cureSprite(lua_CRVSpriteAI* unit) {
    lua_CRVSpriteAI* target = getTarget();
    if (!target || !unit) return;
    cleanupAllDebuff(unit);
    unit->addPlugin(target, nullptr, unit, itemString("sCureEffect"));
}

bool CRVPluginHeavyQingXinZhou::isFirstHpRatioLessPriorHero(lua_CRVSpriteAI* a, lua_CRVSpriteAI* b) {
    if (!a || !b) {
        ENGINE_ASSERT(false, "should be valid both of them");
        return false;
    }
    if (a->isHero() == b->isHero()) return isFirstHpRatioLess(a, b);
    lua_CRVSpriteAI* hero = a->isHero() ? a : b;
    // This puts heroes under 0.9 first, then other units, then the remaining heroes: a hero at 800
    // of 1000 goes before any non-hero, one at 950 after them.
    const bool heroFirst = hero->getHP() < 0.9f * hero->getMaxHP();
    return a->isHero() ? heroFirst : !heroFirst;
}

bool CRVPluginHeavyQingXinZhou::execute(lua_CRVSpriteAI* host, CRVPlugin*, int) {
    setHost(host);
    setTarget(host);
    if (!host) return false;
    engine::RefPtr<CRVSpriteTargetList> list(getFullScreenByType(host, kTypeRole));
    if (!list) return true;
    list->sorts(&isFirstHpRatioLessPriorHero);
    for (auto& [unit, id] : heldUnits(list.get()))
        if (unit->getUnitID() == id && unit->getHP() > 0) {
            // The qualified call bypasses virtual dispatch, so a subclass's override of cureSprite
            // would not be used here.
            CRVPluginHeavyNurse::cureSprite(unit.get());
            break;
        }
    return true;
}
