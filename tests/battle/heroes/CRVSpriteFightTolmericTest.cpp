// Tolmeric: a heavy strike that splashes a share of its damage onto the
// units around the target; a wake that pulls its targets against him,
// hurls every target it hits away and lands it stunned.
#include "SupportWakeFixture.h"

#include "engine/actions/MoveBy.h"
#include "src/battle/heroes/CRVSpriteFightTolmeric.h"
#include "src/battle/units/CRVSpriteTargetManager.h"
#include "src/core/config/CRVConfigParser.h"
#include "src/core/config/CRVSpriteConfigManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine::test {

namespace {

// The wake hits 6 frames (0.2 s) into its action and pulls 0.1 s in;
// "t_late" would pull after its hit (0.25 s, before its action ends), "t_none" pulls nobody (target limit
// -1). Tolmeric sees the enemies within 2.5 tiles of his cell.
const char* const kUnits = R"({"g":{
    "tolmeric":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"reach","nType":1,"sFight":"t_fight",
                "lsAdapt":["t_adapt"]},
    "t_fight":{"sClass":"CRVSpriteFightTolmeric","ptSplashRadius":"{1,1}","fSplashDamageBonus":0.5,
               "nSplashNum":0},
    "t_adapt":{"nAdaptType":2,"sFight":"t_wake"},
    "t_wake":{"sClass":"CRVSpriteFightTolmericWake","fAttackFrameWake":6.0,"fInhaleTime":0.1,"fStatusTime":2.0,
              "nStatusAfterFall":1,"nAttackTargetLimit":5},
    "late":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"reach","nType":1,"sFight":"t_fight",
            "lsAdapt":["late_adapt"]},
    "late_adapt":{"nAdaptType":2,"sFight":"t_late"},
    "t_late":{"sClass":"CRVSpriteFightTolmericWake","fAttackFrameWake":6.0,"fInhaleTime":0.25,"fStatusTime":2.0,
              "nStatusAfterFall":1,"nAttackTargetLimit":5},
    "none":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"reach","nType":1,"sFight":"t_fight",
            "lsAdapt":["none_adapt"]},
    "none_adapt":{"nAdaptType":2,"sFight":"t_none"},
    "t_none":{"sClass":"CRVSpriteFightTolmericWake","fAttackFrameWake":6.0,"fInhaleTime":0.1,"fStatusTime":2.0,
              "nStatusAfterFall":1,"nAttackTargetLimit":-1},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"hero","sEye":"eye","nType":1,"sControlled":"ctl",
               "sMove":"march"},
    "rooted":{"sClass":"lua_CRVSpriteRole","sCustomArm":"hero","sEye":"eye","nType":1,"sControlled":"ctl"},
    "march":{"sClass":"CRVSpriteMoveTroop","ptVector":"{1,0}","ptRunVector":"{3,0}"},
    "ctl":{"sClass":"CRVSpriteControlled"},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "reach":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{2,1}"}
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

    // What became of one target of the wake.
    struct Flight {
        float before = 0;    // x where it stood
        float thrownAt = -1; // x when it was hurled (halted)
        float landedAt = -1; // x when its halt ended
        float landedY = -1;
        float slowest = 1; // its lowest action-rate factor
    };
    // Runs the hero's wake against the enemies for a second and a half.
    std::vector<Flight> wakeAgainst(lua_CRVSpriteAI* hero, const std::vector<lua_CRVSpriteAI*>& enemies) {
        std::vector<Flight> flights(enemies.size());
        for (size_t i = 0; i < enemies.size(); ++i) {
            flights[i].before = enemies[i]->getPositionX();
            enemies[i]->setGroundHeight(enemies[i]->getPositionY());
        }
        // One frame puts the enemies into the battle's queries; from then
        // on they stand still, so that only the wake moves them.
        if (enemies.size() == 1)
            runFrames({hero, enemies[0]}, 1 / 60.0f, 1);
        else
            runFrames({hero, enemies[0], enemies[1]}, 1 / 60.0f, 1);
        EXPECT_TRUE(wakeAndFight(hero));
        m_pWake = fightAs<CRVSpriteFightTolmericWake>(hero);
        failed.clear();
        const auto probe = [&] {
            for (size_t i = 0; i < enemies.size(); ++i) {
                Flight& f = flights[i];
                lua_CRVSpriteAI* e = enemies[i];
                f.slowest = std::min(f.slowest, e->getActionRateFactor());
                if (f.thrownAt < 0 && e->hasStatus(23)) f.thrownAt = e->getPositionX();
                if (f.thrownAt >= 0 && f.landedAt < 0 && !e->hasStatus(23)) {
                    f.landedAt = e->getPositionX();
                    f.landedY = e->getPositionY();
                }
            }
            return true;
        };
        runFrames({hero}, 1 / 60.0f, 90, probe);
        return flights;
    }
    CRVSpriteFightTolmericWake* m_pWake = nullptr; // of the last wakeAgainst
    // Whether the distance is one of the four throws: 1.6, 1.9, 2.2 or 2.5
    // tile widths (100 px).
    static bool isThrow(float d) {
        for (float tiles : {1.6f, 1.9f, 2.2f, 2.5f})
            if (std::fabs(d - tiles * 100) < 1) return true;
        return false;
    }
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

// The strike through its own attack: the target and one unit beside it
// (the area reaches from the target's centre towards its front).
TEST_F(TolmericTest, TheStrikesAttackSplashesOntoOneUnitBesideTheTarget) {
    lua_CRVSpriteAI* hero = spawn("tolmeric", "t1", 500, 100, 1);
    setSplashNum(hero, 0);
    lua_CRVSpriteAI* target = spawn("soldier", "hp1000", 620, 100, -1);
    lua_CRVSpriteAI* beside = spawn("soldier", "hp1000", 620, 120, -1);
    runFrames({hero, target, beside}, 1 / 60.0f, 1);
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    runFrames({hero}, 1 / 60.0f, 60, [&] { return hero->isFighting(); });
    EXPECT_FALSE(hero->isFighting());
    // Whichever of the two the strike took, the other took half of it.
    const int a = lost(target);
    const int b = lost(beside);
    EXPECT_EQ(std::max(a, b), 100);
    EXPECT_EQ(std::min(a, b), 50);
    lua_CRVSpriteAI* again = recycle(hero, "tolmeric", "t1");
    ASSERT_EQ(again, hero);
    again->onDeadFadeOutFinish();
    target->onDeadFadeOutFinish();
    beside->onDeadFadeOutFinish();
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

TEST_F(TolmericTest, TheWakePullsItsTargetsInAndHurlsThemAwayToLandStunned) {
    struct Case {
        const char* hero;
        bool pulled;
    } cases[] = {{"tolmeric", true}, {"none", false}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn(c.hero, "t1", 500, 100, 1);
        std::vector<lua_CRVSpriteAI*> enemies = {spawn("soldier", "hp1000", 620, 100, -1),
                                                 spawn("soldier", "hp1000", 640, 100, -1)};
        const std::vector<Flight> flights = wakeAgainst(hero, enemies);
        // Tolmeric's front edge (his box is 40 wide).
        const float front = 520;
        for (size_t i = 0; i < flights.size(); ++i) {
            const Flight& f = flights[i];
            lua_CRVSpriteAI* e = enemies[i];
            ASSERT_GE(f.thrownAt, 0) << c.hero << " " << i << ": every target hit is thrown";
            ASSERT_GE(f.landedAt, 0) << c.hero << " " << i;
            if (c.pulled)
                EXPECT_NEAR(f.thrownAt, front, 2) << c.hero << " " << i << ": pulled against him";
            else
                EXPECT_NEAR(f.thrownAt, f.before, 0.5f) << c.hero << " " << i << ": a limit of -1 pulls none";
            EXPECT_TRUE(isThrow(f.landedAt - f.thrownAt)) << c.hero << " " << f.landedAt - f.thrownAt;
            EXPECT_NEAR(f.landedY, 100, 0.5f) << "on its ground line";
            EXPECT_NEAR(f.slowest, 0.7f, 1e-4) << "slowed in the air";
            EXPECT_NEAR(e->getActionRateFactor(), 1.0f, 1e-4) << "and not after";
            EXPECT_TRUE(e->hasStatus(1)) << c.hero << " " << i << ": the status after the fall";
            EXPECT_FALSE(e->hasStatus(23));
        }
        CRVSpriteFightTolmericWake* wake = m_pWake;
        ASSERT_NE(wake, nullptr);
        lua_CRVSpriteAI* again = recycle(hero, c.hero, "t1");
        EXPECT_EQ(wake->getInhaledCount(), 0u) << "back to the pool clean";
        again->onDeadFadeOutFinish();
        for (lua_CRVSpriteAI* e : enemies)
            e->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(TolmericTest, AnInhaleAtOrAfterTheHitPullsNobodyAndSaysSo) {
    lua_CRVSpriteAI* hero = spawn("late", "t1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 620, 100, -1);
    const std::vector<Flight> flights = wakeAgainst(hero, {enemy});
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].operation, "inhaleAround");
    EXPECT_NEAR(flights[0].thrownAt, 620, 0.5f) << "not pulled";
    EXPECT_TRUE(isThrow(flights[0].landedAt - flights[0].thrownAt)) << "still thrown";
    EXPECT_EQ(enemy->getActionByTag(CRVSpriteFightTolmericWake::kPullTag), nullptr);
}

TEST_F(TolmericTest, ResetAndInterruptStopThePullsAndLetTheTargetsGo) {
    for (bool interrupted : {true, false}) {
        lua_CRVSpriteAI* hero = spawn("tolmeric", "t1", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 620, 100, -1);
        runFrames({hero, enemy}, 1 / 60.0f, 1);
        ASSERT_TRUE(wakeAndFight(hero));
        auto* wake = fightAs<CRVSpriteFightTolmericWake>(hero);
        ASSERT_NE(wake, nullptr);
        runFrames({hero}, 1 / 60.0f, 30, [&] { return wake->getInhaledCount() == 0; });
        ASSERT_EQ(wake->getInhaledCount(), 1u);
        ASSERT_NE(enemy->getActionByTag(CRVSpriteFightTolmericWake::kPullTag), nullptr);
        if (interrupted)
            wake->interrupt();
        else
            wake->reset();
        EXPECT_EQ(wake->getInhaledCount(), 0u);
        EXPECT_EQ(enemy->getActionByTag(CRVSpriteFightTolmericWake::kPullTag), nullptr) << interrupted;
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(TolmericTest, AUnitThatCannotMoveIsNeitherPulledNorThrown) {
    lua_CRVSpriteAI* hero = spawn("tolmeric", "t1", 500, 100, 1);
    lua_CRVSpriteAI* rooted = spawn("rooted", "hp1000", 620, 100, -1);
    const std::vector<Flight> flights = wakeAgainst(hero, {rooted});
    EXPECT_GT(lost(rooted), 0) << "it is hit";
    EXPECT_LT(flights[0].thrownAt, 0) << "never halted and thrown";
    EXPECT_NEAR(rooted->getPositionX(), 620, 0.5f);
}

// A pulled unit that went back to the pool and came out again is another
// unit: letting go of the pulled ones leaves its new pull alone.
TEST_F(TolmericTest, LettingGoNeverStopsTheNextLifeOfAPulledUnit) {
    lua_CRVSpriteAI* hero = spawn("tolmeric", "t1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 620, 100, -1);
    runFrames({hero, enemy}, 1 / 60.0f, 1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightTolmericWake>(hero);
    ASSERT_NE(wake, nullptr);
    runFrames({hero}, 1 / 60.0f, 30, [&] { return wake->getInhaledCount() == 0; });
    ASSERT_EQ(wake->getInhaledCount(), 1u);
    lua_CRVSpriteAI* again = recycle(enemy, "soldier", "hp1000");
    ASSERT_EQ(again, enemy) << "the pool hands the unit out again";
    engine::Action* pull = engine::MoveBy::create(1, engine::Point(-50, 0));
    pull->setTag(CRVSpriteFightTolmericWake::kPullTag);
    again->runAction(pull);
    wake->interrupt();
    EXPECT_EQ(again->getActionByTag(CRVSpriteFightTolmericWake::kPullTag), pull);
    EXPECT_EQ(wake->getInhaledCount(), 0u);
    hero->onDeadFadeOutFinish();
    again->onDeadFadeOutFinish();
}

} // namespace

} // namespace engine::test
