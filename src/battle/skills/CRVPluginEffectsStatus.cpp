// The effects that go through the unit's behaviour: its plugins, statuses,
// HP, fury, pause, colour, bone particles and the igniting of the allies
// around.
#include "src/battle/skills/CRVPluginEffects.h"

#include "engine/base/Assert.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/CRVPluginManager.h"
#include "src/battle/units/CRVDataPlug.h"
#include "src/battle/units/CRVQueryMap.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/battle/units/CRVStatusParam.h"
#include "src/battle/units/RoundHalfAway.h"
#include "src/battle/units/lua_CRVSpriteRole.h"
#include "src/core/config/CRVSpriteConfigItem.h"

namespace {

// Null both for a missing target and for a unit that is not a lua_CRVSpriteRole, so the effects
// built on it skip other kinds of unit.
lua_CRVSpriteRole* targetRole(const CRVPluginEffectContext& c) {
    return dynamic_cast<lua_CRVSpriteRole*>(c.target);
}

CRVSpriteConfigItem* itemOf(const CRVPluginEffectContext& c) {
    return c.record ? c.record->getConfigItem() : nullptr;
}

} // namespace

void CRVPluginEffects::cleanPlugins(const CRVPluginEffectContext& c, const std::vector<std::string>& names) {
    // HP is tested once, before the first name, and not again between removals.
    if (!c.target || c.target->getHP() < 1) return;
    for (const std::string& name : names)
        CRVPluginManager::share()->removeByName(c.target, name, true);
}

void CRVPluginEffects::additionStatus(const CRVPluginEffectContext& c, int kind) {
    if (!c.target || kind == 0) return;
    if (kind < 0) {
        c.target->stopStatus(-kind, c.host);
        return;
    }
    CRVSpriteConfigItem* item = itemOf(c);
    // With a chance of 30, a roll of 29 goes on and 30 stops. Without an item the chance is 100,
    // which a remainder of at most 99 cannot reach. A number is drawn for each positive kind even
    // then, so skipping the draw would shift the random numbers that follow.
    const int chance = item ? item->getInt("nStatusProbability", 0, 100) : 100;
    if (BF_rand() % 100 >= chance) return;
    CRVStatusParam request;
    request.src = c.host;
    request.time = item ? item->getFloat("fStatusTime", 0, -1.0f) : -1.0f;
    // The request lives on the stack and is gone when this method returns, so its address is good
    // only during the call.
    c.target->setStatus(kind, &request);
}

void CRVPluginEffects::poisoningByPercent(const CRVPluginEffectContext& c, float share) {
    // The share is signed and taken on the current HP: at 200 HP, -0.25 passes -50 to addHP, while
    // a positive share passes a gain.
    if (lua_CRVSpriteRole* role = targetRole(c)) role->addHP(roundHalfAway(role->getHP() * share), nullptr);
}

void CRVPluginEffects::subHpByApPercent(const CRVPluginEffectContext& c, float share) {
    lua_CRVSpriteRole* role = targetRole(c);
    if (!role) return;
    // Half the sum is the average attack. The product is cut, not rounded: with 100 and 141, a
    // share of 0.25 gives 30.125, so addHP gets -30.
    const float ap = static_cast<float>(role->getMaxAp() + role->getMinAp());
    role->addHP(-static_cast<int>(ap * 0.5f * share), nullptr);
}

void CRVPluginEffects::addIgnitingPointAround(const CRVPluginEffectContext& c, int points) {
    ENGINE_ASSERT(c.target, "no target in func addIgnitingPointAround");
    CRVQueryMap* queries = CRVQueryMap::current();
    // The target is tested again after the assert, so that a missing one still ends in a plain
    // return if the assert does not halt the program.
    const QueryFactor* eye = c.target ? c.target->GetEyeInfo() : nullptr;
    if (!eye || !queries) return;
    // A copy, so that the changes below leave the target's own query settings alone. The target
    // itself is excluded from the search.
    QueryFactor filter = *eye;
    filter.typeMask = 1;
    filter.firstOnly = false;
    filter.excluded = c.target;
    const engine::Rect box = c.target->getCollisionAABB(0);
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    // The query area is given by two opposite corners of the target's box: origin (10, 20) with
    // size 30 by 40 runs to (40, 60).
    queries->querySpriteByPixel(box.origin, engine::Point(box.getMaxX(), box.getMaxY()), list, filter);
    for (unsigned i = 0; i < list->count(); ++i) {
        lua_CRVSpriteAI* unit = list->get(i);
        // Units without HP are passed over. The points add to what each unit already has.
        if (unit && unit->getHP() > 0) unit->setIgniting(unit->getIgniting() + points);
    }
}

void CRVPluginEffects::changeWakeFury(const CRVPluginEffectContext& c, float fury) {
    if (lua_CRVSpriteRole* role = targetRole(c)) role->updateWakeFury(fury, false);
}

void CRVPluginEffects::setCanGetWakeFury(const CRVPluginEffectContext& c, bool can) {
    lua_CRVSpriteRole* role = targetRole(c);
    if (!role) return;
    // Without a base record the unit keeps what it has.
    const CRVDataSprite* base = can ? role->getInitialRecord() : nullptr;
    // Turning the gain off needs no base record: base is then null on purpose and both values
    // become 0. Turning it on copies them from the base, so it has to stop here when there is
    // none.
    if (can && !base) return;
    role->setGethitAwakening(base ? base->getGethitAwakening() : 0);
    role->setAttackAwakening(base ? base->getAttackAwakening() : 0);
}

void CRVPluginEffects::setPause(const CRVPluginEffectContext& c, bool pause) {
    if (c.target) c.target->setPause(pause);
}

void CRVPluginEffects::setColor(const CRVPluginEffectContext& c, const engine::Color3B& color) {
    if (c.target) c.target->setColor(color);
}

void CRVPluginEffects::setTargetParticle(const CRVPluginEffectContext& c, bool run) {
    CRVSpriteConfigItem* item = itemOf(c);
    // An item with an empty lsParticleId list has no particle to run, so neither the reset nor the
    // stop is passed on to the target.
    if (!c.target || !item || item->getListString("lsParticleId", 1, {}).empty()) return;
    if (run)
        c.target->resetParticle();
    else
        c.target->stopParticle();
}
