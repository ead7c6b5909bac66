// Oslatrine: a draw at every attack frame may add fury or take some away,
// and the wake is a gamble: a super wake gives fury back while waking, a
// failed one plays the wake's end and strikes Oslatrine after 2.25 s.
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteFightOslatrine.h"

#include <gtest/gtest.h>

#include <sstream>

namespace engine::test {

namespace {

// Only the two gamble odds vary. With 0 and 1 the outcome is certain and the tests need no seed
// for it. showpoint writes them with a decimal point, 1 as 1.00000, so they stay floating-point
// numbers in the JSON.
std::string unitsWithOdds(float superOdds, float notNormalOdds) {
    std::ostringstream json;
    json << std::showpoint << R"({"g":{
    "oslatrine":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"o_fight",
                 "lsAdapt":["o_adapt"]},
    "o_fight":{"sClass":"CRVSpriteFightOslatrine","nAddWakeFury":10,"fAddWakeFuryOdds":0.3,
               "nRemoveWakeFury":5,"fRemoveWakeFuryOdds":0.3},
    "o_adapt":{"nAdaptType":2,"sFight":"o_wake"},
    "o_wake":{"sClass":"CRVSpriteWakeOslatrine","nAddWakeFury":25,"fAttackFrameWake":3.0,"fSuperNormalOdds":)"
         << superOdds << R"(,"fNotNormalOdds":)" << notNormalOdds << R"(},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
    return json.str();
}
const char* const kServer = R"({"g":{
    "osl":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000}
}})";

// The action the hero must be playing right after a failed wake.
constexpr int kWakeEnd = 15;

class OslatrineTest : public WakeHeroesTest {
protected:
    // Must run before the first spawn of a test, since the units take their odds from the loaded
    // table.
    void load(float superOdds, float notNormalOdds) {
        loadConfig(unitsWithOdds(superOdds, notNormalOdds).c_str(), kServer);
    }
};

TEST_F(OslatrineTest, TheDrawAddsBelowTheAddOddsAndRemovesAboveOneLessTheRemoveOdds) {
    load(0, 0);
    lua_CRVSpriteAI* hero = spawn("oslatrine", "osl", 500, 100, 1);
    auto* fight = fightAs<CRVSpriteFightOslatrine>(hero);
    ASSERT_NE(fight, nullptr);
    // Odds 0.3 and 0.3: 0.3 x 32767 = 9830.1, 0.7 x 32767 = 22936.9.
    const struct {
        // A raw draw from 0 to 32767, not a fraction. The values sit on both sides of each
        // threshold: 9830 still adds and 9831 does not, 22936 changes nothing and 22937 takes fury
        // away.
        int draw;
        float change;
    } cases[] = {{0, 10}, {9830, 10}, {9831, 0}, {16000, 0}, {22936, 0}, {22937, -5}, {32767, -5}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(fight->furyChangeFor(c.draw), c.change) << c.draw;
}

TEST_F(OslatrineTest, TheAttackFrameDrawsOnceFromTheBattleGenerator) {
    load(0, 0);
    for (uint32_t s : {1u, 7u, 12345u, 99999u}) {
        lua_CRVSpriteAI* hero = spawn("oslatrine", "osl", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
        auto* fight = fightAs<CRVSpriteFightOslatrine>(hero);
        // Starting at 50 leaves room both ways, so +10 gives 60 and -5 gives 45 without touching
        // zero.
        hero->setFury(50);
        // Fury gained from hitting and being hit is switched off, so the draw is the only thing
        // that can change it.
        hero->setGethitAwakening(0);
        hero->setAttackAwakening(0);
        ASSERT_TRUE(hero->fight());
        hero->enableFightBehaviorTree(true);
        // Every frame starts from the seed: the attack frame's draw is its
        // first draw.
        uint32_t next = s;
        // Peeks on a copy of the seed and asks the module itself what that draw means, so the test
        // checks the number and moment of the draw, not the odds again.
        const float expected = 50 + fight->furyChangeFor(static_cast<int>(nextBattleRandom(next)));
        setSeed(s);
        runFrames({hero, enemy}, 1 / 60.0f, 60, [&] {
            setSeed(s);
            // Stops on the step in which the hit lands, before a second attack could draw again.
            return enemy->getHP() == 1000;
        });
        ASSERT_LT(enemy->getHP(), 1000);
        EXPECT_FLOAT_EQ(hero->getFury(), expected) << s;
        leaveAll({hero, enemy});
    }
}

TEST_F(OslatrineTest, ASuperWakeGivesFuryWhileWakingAndHitsAsUsual) {
    load(1, 0);
    lua_CRVSpriteAI* hero = spawn("oslatrine", "osl", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    hero->setGethitAwakening(0);
    hero->setAttackAwakening(0);
    // 30 plus the wake's nAddWakeFury of 25 gives the 55 expected below. The gains from hits are
    // off, so nothing else adds to it.
    hero->setFury(30);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteWakeOslatrine>(hero);
    ASSERT_NE(wake, nullptr);
    runFor({hero, enemy}, 1 / 60.0f);
    EXPECT_TRUE(wake->isSuper());
    EXPECT_FALSE(wake->isNotNormal());
    EXPECT_FLOAT_EQ(hero->getFury(), 55) << "forced while waking";
    runFor({hero, enemy}, 0.5f);
    EXPECT_LT(enemy->getHP(), 1000);
    // Only the failed wake turns on its owner; after a super one he must be unhurt.
    EXPECT_EQ(hero->getHP(), 1000);
}

// The two checks close in on 2.25 s: with the first step the hero has run about 2.17 s when he
// must be unhurt, and about 2.37 s when he must have been struck.
TEST_F(OslatrineTest, AFailedWakePlaysItsEndAndStrikesOslatrineAfter2Point25s) {
    load(0, 1);
    lua_CRVSpriteAI* hero = spawn("oslatrine", "osl", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteWakeOslatrine>(hero);
    runFor({hero, enemy}, 1 / 60.0f);
    EXPECT_TRUE(wake->isNotNormal());
    EXPECT_FALSE(wake->isSuper());
    EXPECT_EQ(hero->getCurrentAction(), kWakeEnd);
    runFor({hero, enemy}, 2.15f);
    EXPECT_EQ(hero->getHP(), 1000) << "not before 2.25 s";
    runFor({hero, enemy}, 0.2f);
    EXPECT_LT(hero->getHP(), 1000) << "the wake strikes Oslatrine";
    EXPECT_EQ(enemy->getHP(), 1000) << "and no one else";
}

TEST_F(OslatrineTest, TheHeroGoesBackToThePoolAndGamblesAgain) {
    load(0, 1);
    lua_CRVSpriteAI* hero = spawn("oslatrine", "osl", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteWakeOslatrine>(hero);
    // Long enough to have the self strike pending, and well short of its 2.25 s.
    runFor({hero, enemy}, 1.0f);
    ASSERT_EQ(recycle(hero, "oslatrine", "osl"), hero);
    EXPECT_EQ(hero->getHP(), 1000) << "no self strike follows it into the pool";
    // Brings the total since the first wake to about 3 s, past the moment when the old strike
    // would have come.
    runFor({hero, enemy}, 2.0f);
    EXPECT_EQ(hero->getHP(), 1000);
    ASSERT_TRUE(wakeAndFight(hero));
    // The wake module is reused along with the hero, so anything it kept from the first gamble
    // would be carried into the second.
    EXPECT_EQ(fightAs<CRVSpriteWakeOslatrine>(hero), wake);
    runFor({hero, enemy}, 1 / 60.0f);
    EXPECT_TRUE(wake->isNotNormal());
    runFor({hero, enemy}, 2.4f);
    EXPECT_LT(hero->getHP(), 1000) << "its new life strikes itself";
}

} // namespace

} // namespace engine::test
