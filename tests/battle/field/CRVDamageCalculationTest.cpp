/*
 * Follows damage from a posted hit to the totals a script reads. A shared counter listens for
 * fight notifications, works out the role behind the attacker and adds the damage to one of four
 * tables, split by side and by hero or soldier; a fifth table counts dispatched soldiers. Starting
 * a field makes the counter listen, and the field's exit purges it. A test that wants empty tables
 * in mid-battle has to purge the counter and call init again.
 */
#include "src/battle/field/CRVDamageCalculation.h"
#include "src/battle/field/CRVNotificationNames.h"

#include "BattleExtrasTestSupport.h"

#include "engine/base/Integer.h"

#include <gtest/gtest.h>

using namespace battle_test;
using engine::Point;
using Value = CRVMapUnit::Value;

namespace {

using Table = std::map<int32_t, int32_t>;

class CRVDamageCalculationTest : public BattleExtrasTest {
protected:
    void SetUp() override {
        BattleExtrasTest::SetUp();
        // A fatal failure here keeps the test body from running, so the tests can count on a
        // started field.
        ASSERT_TRUE(startField(0));
    }
    RecordUnit* unit(int side, int heroKind, int npcType) {
        RecordUnit* u = RecordUnit::create(side, heroKind, Point(1, 1));
        // Three different ids, so the key found in a table tells which one was used.
        u->m_values[Value::HeroID] = 11;
        u->m_values[Value::ArmyTypeID] = 22;
        u->m_values[Value::GroupMemberId] = 33;
        u->m_values[Value::NpcType] = npcType;
        return u;
    }
    void hit(CRVMapUnit* attacker, int damage) {
        // Sent through the shared centre, not to the counter directly, so a hit is counted only
        // while the counter observes.
        CRVNotificationCenter::sharedNotificationCenter()->postNotification(
            notification::AcceptingFightEnd, FakeHit::create(attacker, nullptr, damage));
    }
};

TEST_F(CRVDamageCalculationTest, HitsCountForTheAttackersRoleByCategory) {
    RecordUnit* weapon = unit(1, 0, 0);
    RecordUnit* host = unit(1, 1, 0);
    // On its own the weapon would count as a soldier under 22; through its host it has to count as
    // a hero under 11.
    weapon->m_pRole = host;
    RecordUnit* loose = unit(1, 0, 0);
    loose->m_pRole = nullptr;
    const struct {
        const char* what;
        CRVMapUnit* attacker;
        int damage;
        int category;
        int32_t key;
    } cases[] = {
        {"player hero", unit(1, 1, 0), 40, 1, 11},
        {"player mounted hero", unit(1, 2, 0), 41, 1, 11},
        {"player NPC of type 5", unit(1, 0, 5), 42, 1, 11},
        {"player soldier", unit(1, 0, 0), 43, 2, 22},
        {"enemy hero", unit(-1, 1, 0), 44, 3, 33},
        {"enemy NPC of type 5", unit(-1, 0, 5), 45, 3, 33},
        {"enemy soldier", unit(-1, 0, 0), 46, 4, 33},
        {"a weapon counts for its host", weapon, 47, 1, 11},
        {"no owning role", loose, 48, 0, 0},
        {"no damage", unit(1, 1, 0), 0, 0, 0},
        {"healing", unit(1, 1, 0), -5, 0, 0},
        {"no attacker", nullptr, 49, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The purge drops the counter that the field's start had listening, and init makes the new
        // one listen. With two of them adding up, the totals would come out too high.
        CRVDamageCalculation::purge();
        CRVDamageCalculation::share()->init();
        hit(c.attacker, c.damage);
        // The second hit shows that damage adds up: the player hero's 40 becomes 80 under one key.
        hit(c.attacker, c.damage);
        for (int category = 1; category <= 4; ++category) {
            // Category 0 matches none of the four tables, so in those cases all of them must be
            // empty, without even a zero entry.
            const Table expected = category == c.category ? Table{{c.key, 2 * c.damage}} : Table{};
            EXPECT_EQ(CRVDamageCalculation::share()->getTable(category), expected) << category;
        }
    }
    // The payload is not a hit; the post only has to return without harm.
    CRVNotificationCenter::sharedNotificationCenter()->postNotification(notification::AcceptingFightEnd,
                                                                        engine::Integer::create(5));
}

TEST_F(CRVDamageCalculationTest, DispatchesAndTheScriptTables) {
    CRVDamageCalculation* stats = CRVDamageCalculation::share();
    CRVNotificationCenter* centre = CRVNotificationCenter::sharedNotificationCenter();
    for (int tag : {7, 7, 9})
        centre->postNotification(notification::PutSoldiers, engine::Integer::create(tag));
    stats->recordDamage(1, 10, 1);
    stats->recordDamage(2, 20, 2);
    stats->recordDamage(3, 30, 3);
    stats->recordDamage(4, 40, 4);
    // Categories 5 and 0 have no damage table. The exact match below shows that 50 did not land
    // among the dispatches, and the next() check in the script that 60 did not reach the player
    // heroes.
    stats->recordDamage(5, 50, 5);
    stats->recordDamage(6, 60, 0);
    EXPECT_EQ(stats->getPutSoldiers(), (Table{{7, 2}, {9, 1}}));

    const int top = lua_gettop(L);
    ASSERT_EQ(stats->pushDataToLua(L), 5);
    lua_setglobal(L, "put");
    // lua_setglobal pops the top of the stack, so the names run backwards: the dispatches were
    // pushed last and the player heroes first.
    for (const char* name : {"enemySoldier", "enemyHero", "playerSoldier", "playerHero"})
        lua_setglobal(L, name);
    EXPECT_EQ(lua_gettop(L), top);
    run("assert(playerHero[1] == 10 and playerSoldier[2] == 20 and enemyHero[3] == 30 and enemySoldier[4] == "
        "40)\n"
        "assert(put[7] == 2 and put[9] == 1 and next(playerHero, 1) == nil)");
    run("local h, s, eh, es, p = bf:LuaGetDamageStatistic()\n"
        "assert(h[1] == 10 and s[2] == 20 and eh[3] == 30 and es[4] == 40 and p[9] == 1)");
}

TEST_F(CRVDamageCalculationTest, APurgedCounterHearsNoMoreHits) {
    CRVDamageCalculation::share()->init();
    CRVDamageCalculation::purge();
    EXPECT_EQ(CRVNotificationCenter::sharedNotificationCenter()->observerCount(), 0u);
    hit(unit(1, 1, 0), 10);
    EXPECT_TRUE(CRVDamageCalculation::share()->getTable(1).empty());
}

TEST_F(CRVDamageCalculationTest, ABattleStartObservesTheHitsAndItsExitPurges) {
    hit(unit(1, 0, 0), 12);
    EXPECT_EQ(CRVDamageCalculation::share()->getTable(2), (Table{{22, 12}}));
    // Leaving the scene is enough to purge: the counter shared afterwards is a new one without the
    // 12 counted above.
    m_pField->removeFromParent();
    EXPECT_TRUE(CRVDamageCalculation::share()->getTable(2).empty());
}

} // namespace
