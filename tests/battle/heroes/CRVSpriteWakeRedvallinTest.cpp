// Redvallin's wake: every target of every wake hit is thrown back, and the
// throw is followed by a stun of 1 to 5 s drawn from the battle generator.
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteWakeRedvallin.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// Two attack sections mean two throws for each target, which is the count the tests check after
// 1.5 s.
const char* const kUnits = R"({"g":{
    "redvallin":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"plain",
                 "lsAdapt":["r_adapt"]},
    "plain":{},
    "r_adapt":{"nAdaptType":2,"sFight":"r_wake"},
    "r_wake":{"sClass":"CRVSpriteWakeRedvallin","nAttackType":6,"nAttackTargetLimit":-1,
              "nAttackSectionLimit":2,"fAttackSectionInterval":3.0,"fAttackFrameWake":3.0},
    "logged":{"sClass":"StatusLogRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "red":{"HP":1000,"MinAp":10,"MaxAp":10},
    "hp1000":{"HP":1000}
}})";

class RedvallinTest : public WakeHeroesTest {
protected:
    void SetUp() override {
        WakeHeroesTest::SetUp();
        loadConfig(kUnits, kServer);
    }
};

TEST_F(RedvallinTest, TheStunLastsOneToFiveSecondsByTheDraw) {
    // The time is the draw modulo 5, plus 1. So 4 gives 5 s, 5 wraps round to 1 s, 13 leaves 3 and
    // gives 4 s, and 32767 leaves 2 and gives 3 s.
    const struct {
        int draw;
        float seconds;
    } cases[] = {{0, 1}, {4, 5}, {5, 1}, {13, 4}, {32767, 3}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(CRVSpriteWakeRedvallin::comaTime(c.draw), c.seconds) << c.draw;
}

TEST_F(RedvallinTest, EveryTargetOfEveryWakeHitIsThrownBackThenStunned) {
    lua_CRVSpriteAI* hero = spawn("redvallin", "red", 500, 100, 1);
    // The targets stand 30 px and 400 px from the hero, so the wake has to reach well beyond its
    // nearest enemy.
    auto* near = dynamic_cast<StatusLogRole*>(spawn("logged", "hp1000", 530, 100, -1));
    auto* far = dynamic_cast<StatusLogRole*>(spawn("logged", "hp1000", 900, 100, -1));
    ASSERT_TRUE(hero && near && far);
    ASSERT_TRUE(wakeAndFight(hero));
    runFor({hero, near, far}, 1.5f);
    for (StatusLogRole* target : {near, far}) {
        EXPECT_LT(target->getHP(), 1000);
        ASSERT_EQ(target->count(CRVSpriteWakeRedvallin::kStatusRepel), 2) << "two sections";
        for (const StatusLogRole::Status& s : target->statuses) {
            // The log holds statuses of each kind the target received, so those that are not
            // throws are passed over.
            if (s.kind != CRVSpriteWakeRedvallin::kStatusRepel) continue;
            EXPECT_EQ(s.host, hero);
            // The stun travels inside the throw as its next status, with the hero as host of both,
            // so it takes effect after the throw and not beside it.
            EXPECT_EQ(s.nextKind, CRVSpriteWakeRedvallin::kStatusComa);
            EXPECT_EQ(s.nextHost, hero);
            EXPECT_GE(s.nextTime, 1.0f);
            EXPECT_LE(s.nextTime, 5.0f);
            // The cast drops any fraction, so the values are equal only for whole seconds.
            // Together with the two bounds this leaves 1, 2, 3, 4 or 5.
            EXPECT_FLOAT_EQ(s.nextTime, static_cast<float>(static_cast<int>(s.nextTime))) << "whole seconds";
        }
    }
}

TEST_F(RedvallinTest, TheHeroGoesBackToThePoolAndRepelsAgain) {
    lua_CRVSpriteAI* hero = spawn("redvallin", "red", 500, 100, 1);
    auto* enemy = dynamic_cast<StatusLogRole*>(spawn("logged", "hp1000", 530, 100, -1));
    ASSERT_TRUE(wakeAndFight(hero));
    runFor({hero, enemy}, 1.5f);
    ASSERT_EQ(enemy->count(CRVSpriteWakeRedvallin::kStatusRepel), 2);
    ASSERT_EQ(recycle(hero, "redvallin", "red"), hero);
    ASSERT_TRUE(wakeAndFight(hero));
    runFor({hero, enemy}, 1.5f);
    // The enemy stays on the field with its log uncleared, so the two throws of the second life
    // are added to the first two and make 4.
    EXPECT_EQ(enemy->count(CRVSpriteWakeRedvallin::kStatusRepel), 4);
}

} // namespace

} // namespace engine::test
