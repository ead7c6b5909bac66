// Ombrecht's wake: seven weapons from a fixed table in a random order of
// the battle generator without repeats, their hits recorded for the host,
// then a final weapon whose hit sends the records back as healing energy;
// an interrupt before the final sends them at once and switches to energy
// for every later hit.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightOmbrechtWake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace engine::test {

namespace {

const char* const kUnits = R"({"g":{
    "ombrecht":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"plain",
                "lsAdapt":["o_adapt"]},
    "plain":{},
    "o_adapt":{"nAdaptType":2,"sFight":"o_wake"},
    "o_wake":{"sClass":"CRVSpriteFightOmbrechtWake","sWeaponFight":"blade_a","sWeaponFight2":"blade_b",
              "sWeaponWake":"final_blade","sEnergy":"energy","fAttackFrameWake":3.0,"fAttackFrameLoopWake":3.0,
              "fAttackFrameFinal":12.0},
    "blade_a":{"sCustomArm":"unit","nType":4},
    "blade_b":{"sCustomArm":"unit","nType":4},
    "final_blade":{"sCustomArm":"unit","nType":4,"sFight":"final_fight"},
    "final_fight":{"sClass":"CRVSpriteFightOmbrechtWeaponWake","sEnergy":"energy","lsPluginsOnce":["BladeFlash","Other"],
                   "fEffectScale":2.0},
    "energy":{"sCustomArm":"unit","nType":4},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "ombrecht1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000}
}})";

class OmbrechtWakeTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    std::vector<lua_CRVSpriteAI*> named(const std::string& name) const {
        std::vector<lua_CRVSpriteAI*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child); unit && unit->getName() == name)
                found.push_back(unit);
        return found;
    }
    std::vector<int> energyAttacks() const {
        std::vector<int> attacks;
        for (lua_CRVSpriteAI* e : named("energy"))
            attacks.push_back(e->getMaxAp());
        std::sort(attacks.begin(), attacks.end());
        return attacks;
    }
    // A hit of that much damage on the target, dealt by the attacker.
    static void hit(lua_CRVSpriteAI* target, lua_CRVSpriteAI* attacker, int damage) {
        CRVSpriteFightParam record;
        record.m_pTarget = target;
        record.m_pAttacker = attacker;
        record.m_nFixedAddition = damage;
        record.m_bPlainRate = 1;
        target->acceptFight(&record);
    }
    struct Battle {
        lua_CRVSpriteAI* hero;
        std::vector<lua_CRVSpriteAI*> enemies;
        CRVSpriteFightOmbrechtWake* wake;
    };
    // The weapons of the table a hero fired.
    size_t firedBy(lua_CRVSpriteAI* hero) const {
        size_t n = 0;
        for (const char* name : {"blade_a", "blade_b"})
            for (lua_CRVSpriteAI* w : named(name))
                n += w->getHost() == hero ? 1 : 0;
        return n;
    }
    // The wake until that many of its weapons flew (three targets in its
    // eye); the entries it used, in order.
    Battle wakeThroughTheTable(std::vector<int>& entries, size_t upTo = 7) {
        Battle b{spawn("ombrecht", "ombrecht1", 500, 100, 1),
                 {spawn("soldier", "hp1000", 505, 100, -1), spawn("soldier", "hp1000", 510, 100, -1),
                  spawn("soldier", "hp1000", 515, 100, -1)},
                 nullptr};
        EXPECT_TRUE(wakeAndFight(b.hero));
        b.wake = fightAs<CRVSpriteFightOmbrechtWake>(b.hero);
        EXPECT_NE(b.wake, nullptr);
        if (!b.wake) return b;
        entries.push_back(b.wake->getCurrentEntry());
        size_t weapons = 0;
        runFrames({b.hero, b.enemies[0], b.enemies[1], b.enemies[2]}, 1 / 60.0f, 120, [&] {
            const size_t now = firedBy(b.hero);
            if (now > weapons && now > 1) entries.push_back(b.wake->getCurrentEntry());
            weapons = now;
            return weapons < upTo;
        });
        return b;
    }
};

TEST_F(OmbrechtWakeTest, TheSevenEntriesComeOnceEachInAnOrderOfTheBattleGenerator) {
    std::vector<int> entries;
    Battle b = wakeThroughTheTable(entries);
    ASSERT_NE(b.wake, nullptr);
    EXPECT_EQ(b.wake->getComboTotal(), 6);
    EXPECT_FLOAT_EQ(b.wake->getDamageBonus(), 1.0f / 8) << "the host's factor over the combo total plus two";
    // Three targets in the eye: 7 / 3 = 2 hits of one target per weapon, one left over.
    EXPECT_EQ(b.wake->getSameTargetBase(), 2);
    EXPECT_EQ(b.wake->getSameTargetRemainder(), 1);
    ASSERT_EQ(entries.size(), 7u);
    EXPECT_EQ(std::set<int>(entries.begin(), entries.end()), (std::set<int>{0, 1, 2, 3, 4, 5, 6}));
    // The table: three of the first weapon item, four of the second.
    EXPECT_EQ(named("blade_a").size(), 3u);
    EXPECT_EQ(named("blade_b").size(), 4u);
    const std::vector<std::pair<std::string, float>> table = {
        {"sWeaponFight", 0.0f},    {"sWeaponFight", 0.1f},   {"sWeaponFight", -0.1f},
        {"sWeaponFight2", -0.16f}, {"sWeaponFight2", 0.22f}, {"sWeaponFight2", -0.22f},
        {"sWeaponFight2", 0.16f}};
    EXPECT_EQ(b.wake->getWeaponTable(), table);
    // Another seed, another order.
    std::vector<int> other;
    setSeed(777);
    Battle again = wakeThroughTheTable(other);
    EXPECT_EQ(std::set<int>(other.begin(), other.end()).size(), 7u);
    EXPECT_NE(other, entries);
}

TEST_F(OmbrechtWakeTest, TheWakesHitsComeBackAsEnergyWhenTheFinalWeaponHits) {
    std::vector<int> entries;
    Battle b = wakeThroughTheTable(entries);
    ASSERT_NE(b.wake, nullptr);
    lua_CRVSpriteAI* blade = named("blade_a").front();
    lua_CRVSpriteAI* stranger = spawn("soldier", "hp1000", 450, 100, 1);
    hit(b.enemies[0], blade, 40);
    hit(b.enemies[1], named("blade_b").front(), 60);
    hit(b.enemies[2], stranger, 500); // not a weapon of the wake
    const int64_t id = b.hero->getUnitID();
    EXPECT_EQ(b.wake->getHarm(id), (std::vector<int>{40, 60}));
    EXPECT_EQ(b.wake->getLastHitPosition(), named("blade_b").front()->getPosition());
    EXPECT_TRUE(energyAttacks().empty());
    // The final weapon flew after frame 12 of the wake, before the table's end.
    EXPECT_FALSE(b.wake->isFinalDue());
    ASSERT_EQ(named("final_blade").size(), 1u);
    lua_CRVSpriteAI* final = named("final_blade").front();
    EXPECT_EQ(final->getHost(), b.hero);
    // Its hit: its own effect, and the records fly home as energy with a cure.
    auto* finalFight = dynamic_cast<CRVSpriteFightOmbrechtWeaponWake*>(final->getFightModule());
    ASSERT_NE(finalFight, nullptr);
    finalFight->onRealFight();
    EXPECT_EQ(m_plugins.count("BladeFlash", final), 1);
    EXPECT_EQ(m_plugins.count("Other", final), 0) << "only the first of the list";
    EXPECT_EQ(energyAttacks(), (std::vector<int>{40, 60}));
    for (lua_CRVSpriteAI* e : named("energy"))
        EXPECT_EQ(e->getHost(), b.hero);
    EXPECT_EQ(m_plugins.count("Potion_TreatBuff", b.hero), 1);
    EXPECT_TRUE(b.wake->getHarm(id).empty());
    // A hit of the final weapon is the last one recorded.
    hit(b.enemies[0], final, 30);
    hit(b.enemies[0], blade, 20);
    EXPECT_EQ(b.wake->getHarm(id), (std::vector<int>{30}));
}

TEST_F(OmbrechtWakeTest, AnInterruptBeforeTheFinalSendsTheEnergyAtOnceAndLaterHitsDirectly) {
    std::vector<int> entries;
    Battle b = wakeThroughTheTable(entries, 2);
    ASSERT_NE(b.wake, nullptr);
    ASSERT_TRUE(b.wake->isFinalDue());
    lua_CRVSpriteAI* blade = named("blade_a").empty() ? named("blade_b").front() : named("blade_a").front();
    hit(b.enemies[0], blade, 40);
    hit(b.enemies[1], blade, 60);
    b.wake->interrupt();
    EXPECT_TRUE(b.wake->isEnergyMode());
    EXPECT_EQ(b.wake->getSameTargetBase(), 0);
    EXPECT_EQ(energyAttacks(), (std::vector<int>{40, 60}));
    for (lua_CRVSpriteAI* e : named("energy"))
        EXPECT_EQ(e->getPosition(), blade->getPosition()) << "from the last hit";
    EXPECT_EQ(m_plugins.count("Potion_TreatBuff", b.hero), 1);
    hit(b.enemies[2], blade, 25);
    EXPECT_EQ(energyAttacks(), (std::vector<int>{25, 40, 60}));
    EXPECT_TRUE(b.wake->getHarm(b.hero->getUnitID()).empty());
    // The host dead: no more energy.
    b.hero->setHP(0);
    hit(b.enemies[2], blade, 35);
    EXPECT_EQ(energyAttacks().size(), 3u);
}

TEST_F(OmbrechtWakeTest, TheHeroGoesBackToThePoolWithoutItsRecordsOrObservation) {
    std::vector<int> entries;
    Battle b = wakeThroughTheTable(entries);
    ASSERT_NE(b.wake, nullptr);
    lua_CRVSpriteAI* blade = named("blade_a").front();
    engine::RefPtr<lua_CRVSpriteAI> keepBlade(blade);
    hit(b.enemies[0], blade, 40);
    const int64_t oldId = b.hero->getUnitID();
    ASSERT_EQ(recycle(b.hero, "ombrecht", "ombrecht1"), b.hero);
    EXPECT_TRUE(b.wake->getHarm(oldId).empty());
    hit(b.enemies[0], blade, 40);
    EXPECT_TRUE(b.wake->getHarm(b.hero->getUnitID()).empty());
    EXPECT_TRUE(energyAttacks().empty());
    EXPECT_FALSE(b.wake->isEnergyMode());
}

} // namespace

} // namespace engine::test
