// Quorwyn's wake: a leap straight up and back down to where it began, a
// shot at the ground 1.5 tiles short of the first target, and an attack
// that ends only once both the wake action and the leap have ended.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightQuorwynWake.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// The wake action is 10 frames (a third of a second); the leap's four
// phases are 3 + 6 + 3 + 6 frames (0.6 s) by default, 3 + 1 + 1 + 1 in
// the short leap (0.2 s).
const char* const kUnits = R"({"g":{
    "quorwyn":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"lsAdapt":["q_adapt"]},
    "q_adapt":{"nAdaptType":2,"sFight":"q_wake"},
    "q_wake":{"sClass":"CRVSpriteFightQuorwynWake","fAttackFrameWake":3.0,"fJumpPrepareFrame":3.0,"fJumpFrame":6.0,
              "fJumpHangFrame":3.0,"fJumpDownFrame":6.0,"fJumpHigh":2.0,"fJumpActionRate":2.0,"fDownActionRate":2.0},
    "short":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"lsAdapt":["s_adapt"],
             "nWakeAttackCount":2},
    "s_adapt":{"nAdaptType":2,"sFight":"s_wake"},
    "s_wake":{"sClass":"CRVSpriteFightQuorwynWake","fAttackFrameWake":3.0,"fJumpPrepareFrame":3.0,"fJumpFrame":1.0,
              "fJumpHangFrame":1.0,"fJumpDownFrame":1.0,"fJumpHigh":1.0},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"hero","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// The heroes and their enemies share 1000 HP, so the attacks in these tests have plenty to work
// against before anyone falls.
const char* const kServer = R"({"g":{
    "q1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000}
}})";

class QuorwynWakeTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        loadConfig(kUnits, kServer);
    }
};

TEST_F(QuorwynWakeTest, TheAttackEndsOnlyWhenBothTheActionAndTheLeapHaveEnded) {
    struct Case {
        const char* hero;
        // The two cases put the later end on different sides: for "quorwyn" the leap is last (0.6
        // s against 0.33 s), for "short" the action is (0.33 s against 0.2 s). An attack that
        // waited for only one of them would fail one case.
        float leap; // seconds
        float action;
    } cases[] = {{"quorwyn", 0.6f, 1 / 3.0f}, {"short", 0.2f, 1 / 3.0f}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn(c.hero, "q1", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 560, 100, -1);
        ASSERT_TRUE(wakeAndFight(hero)) << c.hero;
        auto* wake = fightAs<CRVSpriteFightQuorwynWake>(hero);
        ASSERT_NE(wake, nullptr);
        EXPECT_TRUE(wake->isJumping());
        EXPECT_TRUE(hero->isInAir());
        // Starts at the spawn height, so only a real rise can lift it over the 140 checked below.
        float highest = 100;
        float ended = -1;
        const float start = hero->getUnitClock();
        runFrames({hero, enemy}, 1 / 60.0f, 120, [&] {
            highest = std::max(highest, hero->getPositionY());
            // Keeps the time of the first frame without a fight; returning false then stops the
            // run, so positions are checked right at the end of the attack.
            if (ended < 0 && !hero->isFighting()) ended = hero->getUnitClock() - start;
            return ended < 0;
        });
        ASSERT_GE(ended, 0) << c.hero;
        // The window is 0.58 to 0.7 s for "quorwyn" and about 0.31 to 0.43 s for "short". The
        // slack below covers rounding, the one above a few frames of delay.
        EXPECT_GE(ended, std::max(c.leap, c.action) - 0.02f) << c.hero << ": not before the later end";
        EXPECT_LE(ended, std::max(c.leap, c.action) + 0.1f) << c.hero;
        EXPECT_GT(highest, 140) << c.hero << ": went up";
        EXPECT_NEAR(hero->getPositionY(), 100, 0.5f) << c.hero << ": came back down";
        EXPECT_NEAR(hero->getPositionX(), 500, 0.5f) << c.hero;
        EXPECT_FALSE(hero->isInAir());
        EXPECT_FALSE(wake->isJumping());
        // Both units go back to the pool before the next case, which spawns its own pair at the
        // same places.
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

// The first attack's action ends after its leap; the second attack's leap
// ends first and still waits for its own action.
TEST_F(QuorwynWakeTest, ASecondLeapWaitsForItsOwnAction) {
    lua_CRVSpriteAI* hero = spawn("short", "q1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 560, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightQuorwynWake>(hero);
    ASSERT_NE(wake, nullptr);
    runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return hero->isFighting(); });
    ASSERT_FALSE(hero->isFighting());
    // nWakeAttackCount is 2 for "short", so the first attack's end must leave the wake module in
    // place. The same object then serves both attacks, and any flag left over from the first would
    // spoil the second.
    ASSERT_EQ(fightAs<CRVSpriteFightQuorwynWake>(hero), wake) << "a second wake attack is due";
    ASSERT_TRUE(hero->fight());
    hero->enableFightBehaviorTree(true);
    const float start = hero->getUnitClock();
    float ended = -1;
    runFrames({hero, enemy}, 1 / 60.0f, 60, [&] {
        if (!hero->isFighting()) ended = hero->getUnitClock() - start;
        return ended < 0;
    });
    ASSERT_GE(ended, 0);
    // If the first attack's finished action still counted, the second would end with its leap at
    // 0.2 s, well below the 0.31 s required here.
    EXPECT_GE(ended, 1 / 3.0f - 0.02f) << "not when the leap ended (0.2 s)";
    hero->onDeadFadeOutFinish();
    enemy->onDeadFadeOutFinish();
}

TEST_F(QuorwynWakeTest, ShotsStartOnTheGround1Point5TilesShortOfTheFirstTarget) {
    for (int side : {1, -1}) {
        lua_CRVSpriteAI* hero = spawn("quorwyn", "q1", 500, 100, side);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 500 + 120.0f * side, 100, -side);
        // Only switches to the wake module without starting an attack, so the host is still at x =
        // 500 when the shot position is asked for.
        ASSERT_TRUE(hero->setWaking(true));
        auto* wake = fightAs<CRVSpriteFightQuorwynWake>(hero);
        ASSERT_NE(wake, nullptr);
        EXPECT_EQ(wake->getWeaponShootPosition(), engine::Point(500, 0)) << "no target: under the host";
        hero->addTargetSprite(enemy); // the eye's pre-target from now on
        // With the target 120 away and the shot 150 short of it, the point falls 30 behind the
        // host: 500 + 120 - 150 = 470 facing right, 500 - 120 + 150 = 530 facing left. The y is 0,
        // not the host's 100.
        EXPECT_EQ(wake->getWeaponShootPosition(), engine::Point(500 + 120.0f * side - 150.0f * side, 0))
            << side;
        // The enemy is not taken off the target list; its HP of 0 alone must make the position
        // fall back to the host.
        enemy->setHP(0);
        EXPECT_EQ(wake->getWeaponShootPosition(), engine::Point(500, 0)) << "a dead target is no target";
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(QuorwynWakeTest, AResetStopsTheLeapAndTheHostReturnsToThePoolClean) {
    lua_CRVSpriteAI* hero = spawn("quorwyn", "q1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 560, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteFightQuorwynWake>(hero);
    ASSERT_NE(wake, nullptr);
    // 15 frames are 0.25 s, which falls in the rise: the prepare phase ends at 0.1 s and the rise
    // at 0.3 s. The reset therefore meets a host who is off the ground.
    runFrames({hero, enemy}, 1 / 60.0f, 15);
    ASSERT_TRUE(wake->isJumping());
    wake->reset();
    EXPECT_EQ(hero->getActionByTag(CRVSpriteFightQuorwynWake::kLeapTag), nullptr);
    EXPECT_FALSE(wake->isJumping());
    EXPECT_FALSE(hero->isInAir()) << "a leap cut short leaves no in-air flag behind";
    // The same object must come back from the pool, otherwise the checks below would look at a
    // fresh hero and prove nothing about what the leap left behind.
    lua_CRVSpriteAI* again = recycle(hero, "quorwyn", "q1");
    ASSERT_EQ(again, hero);
    EXPECT_FALSE(again->isInAir());
    EXPECT_EQ(again->getActionByTag(CRVSpriteFightQuorwynWake::kLeapTag), nullptr);
    again->onDeadFadeOutFinish();
    enemy->onDeadFadeOutFinish();
}

} // namespace

} // namespace engine::test
