// Westerhal's wake: three heals of the allies on screen a second apart,
// then a buff under which their hits deal 1, the host's fury kept from the
// buff for 5 s; a unit the pool recycled is no longer buffed.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightWesterhalWake.h"
#include "src/battle/units/CRVSpriteFightParam.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

const char* const kUnits = R"({"g":{
    "westerhal":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"plain",
                 "lsAdapt":["w_adapt"]},
    "plain":{},
    "w_adapt":{"nAdaptType":2,"sFight":"w_wake"},
    "w_wake":{"sClass":"CRVSpriteFightWesterhalWake","fBuffContinue":4.0,"fAttackFrameWake":3.0},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "healer":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000}
}})";

class WesterhalWakeTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    static int hit500(lua_CRVSpriteAI* unit) { return hitFor(unit, 500); }
};

TEST_F(WesterhalWakeTest, ThreeHealsASecondApartThenTheBuffAndTheKeptFury) {
    lua_CRVSpriteAI* hero = spawn("westerhal", "healer", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 700, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(hero && ally && enemy);
    hero->setHP(500);
    ally->setHP(500);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightWesterhalWake>(hero);
    ASSERT_NE(wake, nullptr);
    // The first heal comes at the attack frame (3 frames of 30 a second).
    runFrames({hero, ally, enemy}, 1 / 60.0f, 60, [&] { return ally->getHP() == 500; });
    const float first = hero->getUnitClock();
    EXPECT_GT(first, 0.1f);
    EXPECT_LT(first, 0.2f);
    // Every ally on screen, the host included, 100 a heal (its attack);
    // never the enemy.
    struct Step {
        float at; // seconds after the first heal
        int hp;
        bool buffed, henshin;
    };
    const Step steps[] = {{0.5f, 600, false, false}, {1.5f, 700, false, false}, {2.5f, 800, false, false},
                          {3.5f, 800, true, true},   {6.5f, 800, true, true},   {7.5f, 800, false, true},
                          {8.5f, 800, false, false}};
    for (const Step& s : steps) {
        runFrames({hero, ally, enemy}, 1 / 60.0f, 600, [&] { return hero->getUnitClock() - first < s.at; });
        EXPECT_EQ(ally->getHP(), s.hp) << s.at;
        EXPECT_EQ(hero->getHP(), s.hp) << s.at;
        EXPECT_EQ(enemy->getHP(), 1000) << s.at;
        EXPECT_EQ(wake->isBuffed(ally), s.buffed) << s.at;
        EXPECT_EQ(hit500(ally), s.buffed ? 1 : 500) << s.at;
        EXPECT_EQ(hit500(enemy), 500) << s.at;
        EXPECT_EQ(hero->getTransformed(), s.henshin) << s.at;
    }
    EXPECT_EQ(m_plugins.count("Potion_TreatBuff", ally), 3);
    EXPECT_EQ(m_plugins.count("Potion_TreatBuff", enemy), 0);
    EXPECT_EQ(m_plugins.count("Westerhal_WakeBuff", ally), 1);
    EXPECT_EQ(m_plugins.count("Westerhal_WakeBuff", hero), 1);
    for (const auto& [name, seconds] : m_plugins.lifeTimes)
        EXPECT_FLOAT_EQ(seconds, name == "Potion_TreatBuff" ? 2.0f : 4.0f) << name;
    EXPECT_EQ(hero->getWakeState(), 0) << "the wake itself ended long before";
    EXPECT_NE(hero->getFightModule(), wake) << "its end put the normal attack back";
}

TEST_F(WesterhalWakeTest, AUnitRecycledUnderTheSameObjectIsNoLongerBuffed) {
    lua_CRVSpriteAI* hero = spawn("westerhal", "healer", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 700, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightWesterhalWake>(hero);
    runFrames({hero, ally, enemy}, 1 / 60.0f, 60 * 4);
    ASSERT_TRUE(wake->isBuffed(ally));
    EXPECT_EQ(hit500(ally), 1);
    lua_CRVSpriteAI* again = recycle(ally, "soldier", "hp1000");
    ASSERT_EQ(again, ally) << "the pool hands the same object out again";
    EXPECT_FALSE(wake->isBuffed(again));
    EXPECT_EQ(hit500(again), 500);
    // A unit that came after the buff is not buffed either.
    lua_CRVSpriteAI* late = spawn("soldier", "hp1000", 650, 100, 1);
    EXPECT_EQ(hit500(late), 500);
}

TEST_F(WesterhalWakeTest, AnInterruptKeepsTheFuryFiveSecondsUnlessItIsKeptAlready) {
    lua_CRVSpriteAI* hero = spawn("westerhal", "healer", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightWesterhalWake>(hero);
    hero->setHP(500);
    runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return hero->getHP() == 500; });
    ASSERT_EQ(hero->getHP(), 600);
    // Interrupted before the second heal: the heals stop, the fury is kept 5 s.
    wake->interrupt();
    runFrames({hero, enemy}, 1 / 60.0f, 1);
    EXPECT_TRUE(hero->getTransformed());
    runFrames({hero, enemy}, 1 / 60.0f, 60 * 3);
    EXPECT_EQ(hero->getHP(), 600) << "no heal after the interrupt";
    EXPECT_FALSE(wake->isBuffed(hero));
    // An interrupt while the fury is kept changes nothing.
    wake->interrupt();
    runFrames({hero, enemy}, 1 / 60.0f, static_cast<int>(60 * 2.5f));
    EXPECT_FALSE(hero->getTransformed()) << "5 s after the first interrupt";
}

TEST_F(WesterhalWakeTest, TheHeroGoesBackToThePoolCleanAndWakesAgain) {
    lua_CRVSpriteAI* hero = spawn("westerhal", "healer", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp1000", 700, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightWesterhalWake>(hero);
    runFrames({hero, ally, enemy}, 1 / 60.0f, static_cast<int>(60 * 3.5f));
    ASSERT_TRUE(wake->isBuffed(ally));
    ASSERT_TRUE(hero->getTransformed());
    // In the pool, its wake buffs no one.
    lua_CRVSpriteAI* again = recycle(hero, "westerhal", "healer", [&] { EXPECT_EQ(hit500(ally), 500); });
    ASSERT_EQ(again, hero);
    EXPECT_EQ(wake->getBuffedCount(), 0u);
    EXPECT_EQ(wake->getActionByTag(CRVSpriteFightWesterhalWake::kWakeTag), nullptr);
    EXPECT_FALSE(hero->getTransformed());
    EXPECT_EQ(hit500(ally), 500);
    // Created by name from configuration, and it wakes again in its new life.
    ally->setHP(500);
    ASSERT_TRUE(wakeAndFight(hero));
    EXPECT_EQ(fightAs<CRVSpriteFightWesterhalWake>(hero), wake);
    runFrames({hero, ally, enemy}, 1 / 60.0f, 60, [&] { return ally->getHP() == 500; });
    EXPECT_EQ(ally->getHP(), 600);
}

} // namespace

} // namespace engine::test
