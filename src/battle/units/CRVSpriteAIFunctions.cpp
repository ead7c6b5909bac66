/*
 * Free helpers that answer questions about a unit's side, role and fighting style, scale values by
 * its growth, and clear its debuffs. Most read the unit alone; the side tests also need the shared
 * battle field, and the debuff and fury settings come from sprite config. A null unit gives false,
 * zero or null, except in mulGrowthFactor, which returns x unchanged.
 */
#include "src/battle/units/CRVSpriteAIFunctions.h"

#include "engine/base/Assert.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/battle/units/CRVUnitPluginServices.h"
#include "src/battle/units/lua_CRVSpriteAI.h"
#include "src/core/config/CRVSpriteConfig.h"
#include "src/core/config/CRVSpriteConfigItem.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <cmath>

namespace {

constexpr int kDebuffPluginType = 128;
constexpr int kTypeSoldier = 1;
constexpr int kTypeAttached = 4;

CRVSpriteConfigItem* globalItem(const char* name) {
    CRVSpriteConfig* set = CRVSpriteConfigManager::share()->getSpriteConfig(2);
    return set ? set->find(name) : nullptr;
}

// Without a battle field this is false for either sign, so a unit is then neither troop nor npc.
bool ofSide(const lua_CRVSpriteAI* unit, int sign) {
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    return unit && field && unit->getOffensive() == sign * field->getPlayerSide();
}

} // namespace

bool isSameSide(const lua_CRVSpriteAI* a, const lua_CRVSpriteAI* b) {
    return a && b && a->getOffensive() == b->getOffensive();
}

float getHenshinTime(const lua_CRVSpriteAI* unit) {
    if (!unit) return 0;
    // Growth 1 leaves the timer as it is; growth 32 multiplies it by 8.
    return unit->getSkillInjuryTimer() * std::pow(unit->getGrowthFactor(), 0.6f);
}

bool isFirstHpRatioLess(const lua_CRVSpriteAI* a, const lua_CRVSpriteAI* b) {
    return a && b && a->getHP_Percent() < b->getHP_Percent();
}

float mulGrowthFactor(const lua_CRVSpriteAI* unit, float x) {
    const float growth = unit ? unit->getGrowthFactor() : 0;
    // Growth 2.828427 leaves x unchanged and 5.656854 doubles it; zero or negative growth skips
    // the scaling.
    return growth > 0 ? x * growth / 2.828427f : x;
}

uint32_t getAllDebuffId() {
    CRVSpriteConfigItem* item = globalItem("all_debuff");
    ENGINE_ASSERT(item != nullptr, "debuff config is missing!");
    return item ? item->getPowerOf2("po2Debuff", 1, 0) : 0;
}

void cleanupAllDebuff(lua_CRVSpriteAI* unit) {
    if (!unit) return;
    // Debuffs live in two places: statuses, stopped by the configured mask, and plugins, removed
    // by type.
    unit->stopMultiStatus(getAllDebuffId());
    CRVUnitPluginServices::shared()->removePluginsOfType(unit, kDebuffPluginType);
}

int getHeroPriorityReverse(const lua_CRVSpriteAI* unit) {
    if (!unit) return 0;
    // A hero of priority 2 gives 4, while any other unit of priority 2 stays 2.
    return unit->isHero() ? 6 - unit->getPriorityValue() : unit->getPriorityValue();
}

bool isAddFuryByPriority() {
    CRVSpriteConfigItem* item = globalItem("Army");
    return item && item->getBool("bAddFuryByPriority", 1, false);
}

lua_CRVSpriteAI* getRole(lua_CRVSpriteAI* unit) {
    // Follows one host only, so an attached unit whose host is not a soldier gives null.
    if (unit && unit->getType() == kTypeAttached) unit = unit->getHost();
    return unit && unit->getType() == kTypeSoldier ? unit : nullptr;
}

bool isCloseFighter(const lua_CRVSpriteAI* unit) {
    return unit && unit->getClosePressing() == 1;
}

bool isRemoteFighter(const lua_CRVSpriteAI* unit) {
    return unit && unit->getClosePressing() == 2;
}

bool isTroop(const lua_CRVSpriteAI* unit) {
    return ofSide(unit, 1);
}

bool isNpc(const lua_CRVSpriteAI* unit) {
    return ofSide(unit, -1);
}
