// Tolmeric: a heavy strike that splashes a share of its damage onto the
// units around the target; a wake that pulls its targets against him,
// hurls every target it hits away and lands it stunned.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightTolmeric.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/core/config/CRVConfigParser.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace engine::test {

namespace {

// The wake hits 6 frames (0.2 s) into its action and pulls 3 frames in;
// "t_late" pulls after its hit.
const char* const kUnits = R"({"g":{
    "tolmeric":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"t_fight",
                "lsAdapt":["t_adapt"]},
    "t_fight":{"sClass":"CRVSpriteFightTolmeric","ptSplashRadius":"{1,1}","fSplashDamageBonus":0.5,
               "nSplashNum":0},
    "t_adapt":{"nAdaptType":2,"sFight":"t_wake"},
    "t_wake":{"sClass":"CRVSpriteFightTolmericWake","fAttackFrameWake":6.0,"fInhaleTime":0.1,"fStatusTime":2.0,
              "nStatusAfterFall":1,"nAttackTargetLimit":5},
    "late":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"lsAdapt":["late_adapt"]},
    "late_adapt":{"nAdaptType":2,"sFight":"t_late"},
    "t_late":{"sClass":"CRVSpriteFightTolmericWake","fAttackFrameWake":6.0,"fInhaleTime":0.5,"fStatusTime":2.0,
              "nStatusAfterFall":1,"nAttackTargetLimit":5},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"hero","sEye":"eye","nType":1,"sMove":"CRVSpriteMoveTroop"},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "t1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000}
}})";

class TolmericTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        loadConfig(kUnits, kServer);
    }
    // The hero's strike reads "nSplashNum" n.
    static void setSplashNum(lua_CRVSpriteAI* hero, int n) {
        CRVSpriteConfigItem* item = CRVSpriteConfigManager::share()->getSpriteConfig(0)->find("t_fight");
        item->setData("nSplashNum", &n, kConfigInt);
        hero->getFightModule()->setConfig(item);
    }
    static int lost(lua_CRVSpriteAI* unit) { return 1000 - unit->getHP(); }
};

TEST_F(TolmericTest, TheStrikeSplashesHalfItsDamageOntoUnitsAroundTheTarget) {
    struct Case {
        int splashNum;
        int splashed; // units besides the target
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {5, 2}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn("tolmeric", "t1", 400, 100, 1);
        setSplashNum(hero, c.splashNum);
        auto* fight = fightAs<CRVSpriteFightTolmeric>(hero);
        ASSERT_NE(fight, nullptr);
        EXPECT_EQ(fight->getSplashNum(), c.splashNum);
        lua_CRVSpriteAI* target = spawn("soldier", "hp1000", 500, 100, -1);
        // The area reaches a tile width from the target's centre towards
        // its front (Tolmeric's side) and a tile height up and down.
        lua_CRVSpriteAI* nearA = spawn("soldier", "hp1000", 450, 100, -1);
        lua_CRVSpriteAI* nearB = spawn("soldier", "hp1000", 470, 100, -1);
        lua_CRVSpriteAI* dead = spawn("soldier", "hp1000", 480, 100, -1);
        lua_CRVSpriteAI* farOff = spawn("soldier", "hp1000", 900, 100, -1);
        dead->setHP(0);
        CRVSpriteFightParam hit;
        fight->fillFightParam(target, hit);
        fight->targetAcceptFight(target, hit);
        EXPECT_EQ(lost(target), 100) << "the main target is never splashed: " << c.splashNum;
        EXPECT_EQ(lost(nearA) + lost(nearB), 50 * c.splashed) << c.splashNum;
        EXPECT_TRUE(lost(nearA) == 0 || lost(nearA) == 50) << c.splashNum;
        EXPECT_EQ(lost(farOff), 0);
        for (lua_CRVSpriteAI* u : {hero, target, nearA, nearB, dead, farOff})
            u->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(TolmericTest, TheSplashDealsAtLeastOne) {
    struct Case {
        int damage;
        int splash;
    } cases[] = {{100, 50}, {3, 1}, {1, 1}, {0, 1}};
    lua_CRVSpriteAI* hero = spawn("tolmeric", "t1", 400, 100, 1);
    auto* fight = fightAs<CRVSpriteFightTolmeric>(hero);
    ASSERT_NE(fight, nullptr);
    lua_CRVSpriteAI* target = spawn("soldier", "hp1000", 500, 100, -1);
    lua_CRVSpriteAI* other = spawn("soldier", "hp1000", 460, 100, -1);
    for (const Case& c : cases) {
        other->setHP(1000);
        CRVSpriteFightParam hit;
        hit.m_nDamage = c.damage;
        fight->checkSplashDamage(target, hit);
        EXPECT_EQ(lost(other), c.splash) << c.damage;
    }
}

} // namespace

} // namespace engine::test
