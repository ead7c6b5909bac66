#pragma once

#include "engine/base/Object.h"

#include <cstdint>
#include <map>

struct lua_State;

// The damage statistics of one battle: damage dealt per attacker identity
// in four categories, and the soldiers dispatched per dispatch control.
class CRVDamageCalculation : public engine::Object {
public:
    enum DamageType { PlayerHero = 1, PlayerSoldier = 2, EnemyHero = 3, EnemySoldier = 4 };

    static CRVDamageCalculation* share();
    static void purge();

    ~CRVDamageCalculation() override;

    // Observes the ends of hits and the dispatches.
    void init();
    // A hit record at the end of a hit.
    void recordDamage(engine::Object* record);
    // Adds the amount to the key in the category's table; another category
    // does nothing.
    void recordDamage(int32_t key, int32_t amount, int category);
    // An Integer with the tag of the dispatch control that sent soldiers.
    void recordPutSoldiers(engine::Object* tag);
    // Five tables (categories 1 to 4, then the dispatch counts); answers 5.
    int pushDataToLua(lua_State* L);

    const std::map<int32_t, int32_t>& getTable(int category) const;
    const std::map<int32_t, int32_t>& getPutSoldiers() const { return m_mapPutSoldiers; }

private:
    CRVDamageCalculation() = default;
    std::map<int32_t, int32_t>* tableOf(int category);

    std::map<int32_t, int32_t> m_mapPlayerHeroDamage;
    std::map<int32_t, int32_t> m_mapPlayerSoldierDamage;
    std::map<int32_t, int32_t> m_mapPutSoldiers;
    std::map<int32_t, int32_t> m_mapEnemyHeroDamage;
    std::map<int32_t, int32_t> m_mapEnemySoldierDamage;
};
