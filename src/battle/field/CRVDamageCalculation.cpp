/*
 * Keeps one battle's running totals of damage dealt and soldiers sent out, for scripts to read.
 * After init() subscribes the object, a hit's end is read into facts, reduced to a key and one of
 * four categories, and added to that category's map, while a dispatch raises a counter by one.
 * pushDataToLua() hands over all the maps. share() creates the instance without subscribing it, so
 * nothing arrives through notifications until init() has run.
 */
#include "src/battle/field/CRVDamageCalculation.h"

#include "src/battle/field/CRVBattleEffectServices.h"
#include "src/battle/field/CRVMapUnit.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/field/lua_RVBattleField.h"
#include "src/core/util/qelUtil.h"

#include "engine/base/Integer.h"

#include <lua.hpp>

#include <algorithm>
#include <climits>

namespace {

CRVDamageCalculation* g_pCalculation = nullptr;

// getTable() returns a reference to this for an unknown category, so it has to outlive the call.
const std::map<int32_t, int32_t> kNoTable;

} // namespace

CRVDamageCalculation* CRVDamageCalculation::share() {
    if (!g_pCalculation) g_pCalculation = new CRVDamageCalculation();
    return g_pCalculation;
}

void CRVDamageCalculation::purge() {
    // The maps go with the instance, so the next share() starts from empty totals and needs init()
    // again.
    if (g_pCalculation) g_pCalculation->release();
    g_pCalculation = nullptr;
}

CRVDamageCalculation::~CRVDamageCalculation() {
    if (CRVNotificationCenter* centre = CRVNotificationCenter::existing()) {
        centre->removeObserver(this, notification::AcceptingFightEnd);
        centre->removeObserver(this, notification::PutSoldiers);
    }
}

void CRVDamageCalculation::init() {
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    // recordDamage is overloaded, so the inner cast must pick the Object* version before the
    // conversion to the selector type.
    centre->addObserver(
        this,
        static_cast<engine::SEL_CallFuncO>(static_cast<void (CRVDamageCalculation::*)(engine::Object*)>(
            &CRVDamageCalculation::recordDamage)),
        notification::AcceptingFightEnd, nullptr);
    centre->addObserver(this, callfuncO_selector(CRVDamageCalculation::recordPutSoldiers),
                        notification::PutSoldiers, nullptr);
}

void CRVDamageCalculation::recordDamage(engine::Object* record) {
    CRVBattleEffectServices::FightFacts facts;
    if (!record || !CRVBattleEffectServices::shared()->readFightRecord(record, facts)) return;
    if (facts.damage <= 0 || !facts.attacker) return;
    // Damage is booked to the attacker's owning role, whose side, kind and ids decide everything
    // below.
    CRVMapUnit* role = facts.attacker->getOwningRole();
    if (!role) return;
    lua_RVBattleField* field = lua_RVBattleField::m_pShareBattleField;
    // Without a battle field this is false, and the hit is booked on the enemy side.
    const bool player = field && role->getUnitSide() == field->getPlayerSide();
    const bool hero = role->getHeroKind() != 0 || role->getUnitValue(CRVMapUnit::Value::NpcType) == 5;
    int32_t key;
    int category;
    if (hero) {
        category = player ? PlayerHero : EnemyHero;
        // The two sides use different kinds of id, so equal numbers may mean different units;
        // separate maps keep them apart.
        key = role->getUnitValue(player ? CRVMapUnit::Value::HeroID : CRVMapUnit::Value::GroupMemberId);
    } else {
        category = player ? PlayerSoldier : EnemySoldier;
        key = role->getUnitValue(player ? CRVMapUnit::Value::ArmyTypeID : CRVMapUnit::Value::GroupMemberId);
    }
    recordDamage(key, facts.damage, category);
}

std::map<int32_t, int32_t>* CRVDamageCalculation::tableOf(int category) {
    switch (category) {
    case PlayerHero:
        return &m_mapPlayerHeroDamage;
    case PlayerSoldier:
        return &m_mapPlayerSoldierDamage;
    case EnemyHero:
        return &m_mapEnemyHeroDamage;
    case EnemySoldier:
        return &m_mapEnemySoldierDamage;
    default:
        return nullptr;
    }
}

const std::map<int32_t, int32_t>& CRVDamageCalculation::getTable(int category) const {
    auto* self = const_cast<CRVDamageCalculation*>(this);
    const std::map<int32_t, int32_t>* table = self->tableOf(category);
    return table ? *table : kNoTable;
}

void CRVDamageCalculation::recordDamage(int32_t key, int32_t amount, int category) {
    std::map<int32_t, int32_t>* table = tableOf(category);
    if (!table) return;
    // A total saturates rather than wrapping.
    int64_t total = static_cast<int64_t>((*table)[key]) + amount;
    // The sum is made in 64 bits first: 2147483600 + 100 gives 2147483700, which is stored as
    // 2147483647.
    total = std::clamp<int64_t>(total, INT32_MIN, INT32_MAX);
    (*table)[key] = static_cast<int32_t>(total);
}

void CRVDamageCalculation::recordPutSoldiers(engine::Object* tag) {
    // Null or an object of another type is ignored; a new tag starts at 0, so its first dispatch
    // gives 1.
    if (auto* integer = dynamic_cast<engine::Integer*>(tag)) ++m_mapPutSoldiers[integer->getValue()];
}

int CRVDamageCalculation::pushDataToLua(lua_State* L) {
    // Scripts receive the tables by position, so this order and the count returned below must
    // change together.
    for (const std::map<int32_t, int32_t>* table :
         {&m_mapPlayerHeroDamage, &m_mapPlayerSoldierDamage, &m_mapEnemyHeroDamage, &m_mapEnemySoldierDamage,
          &m_mapPutSoldiers}) {
        qelUtil::mapToLuaTable(L, *table);
    }
    return 5;
}
