// Marrowgast: a heavy strike that hits weaker targets harder; a leaping
// grab wake that halts its victim, gives it the coma plugin and heals him
// by every point it deals, and always lets the victim go; an evil form
// whose volley drops one weapon on each listed target in turn.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteRoleMarrowgast.h"
#include "src/battle/units/CRVSpriteTargetManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {

namespace {

// Marrowgast's armature: the actions his attacks play, 30 frames a second
// (Wake 30 frames, the others 10).
const char* const kBruteArmature = R"(
sprite body 20x40 #806040
armature brute 30
bone body - y=20 display=sprite:body
bone Collision - x=-20 display=box:40x80
movement Born frames=2
key body start=0 dur=2
movement Standby frames=10 loop=1
key body start=0 dur=10
movement Fight frames=10
key body start=0 dur=10
movement Fight2 frames=10
key body start=0 dur=10
movement Wake frames=30
key body start=0 dur=30
movement Hit frames=10
key body start=0 dur=10
movement Death frames=4
key body start=0 dur=4
)";

const char* const kUnits = R"({"g":{
    "marrowgast":{"sClass":"CRVSpriteHero","sCustomArm":"brute","sEye":"eye","nType":1,"sFight":"m_fight",
                  "lsAdapt":["m_adapt"]},
    "m_fight":{"sClass":"CRVSpriteFightMarrowgast","fAddApPercentAtBully":0.5},
    "m_adapt":{"nAdaptType":2,"sFight":"m_wake"},
    "m_wake":{"sClass":"CRVSpriteFightMarrowgastWake","fCatchStartFrame":3.0,"fCatchFrame":6.0,"fCatchBackFrame":15.0,
              "fAttackFrameWake":12.0,"nAttackSectionLimitWake":2,"fAttackSectionIntervalWake":6.0},
    "m_wake1":{"sClass":"CRVSpriteFightMarrowgastWake","fCatchStartFrame":3.0,"fCatchFrame":6.0,"fCatchBackFrame":15.0,
               "fAttackFrameWake":12.0},
    "single":{"sClass":"CRVSpriteHero","sCustomArm":"brute","sEye":"eye","nType":1,"sFight":"m_fight",
              "lsAdapt":["single_adapt"]},
    "single_adapt":{"nAdaptType":2,"sFight":"m_wake1"},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"brute","sEye":"eye","nType":1,"sControlled":"ctl"},
    "ctl":{"sClass":"CRVSpriteControlled"},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "m1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000},
    "hp500":{"HP":500},
    "hp2000":{"HP":2000}
}})";

class MarrowgastTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        writeResource(kBruteArmature, "brute");
        loadConfig(kUnits, kServer);
    }
    static int lost(lua_CRVSpriteAI* unit, int hp) { return hp - unit->getHP(); }
};

TEST_F(MarrowgastTest, TheStrikeHitsWeakerTargetsHarderAndFight2PushesThemAway) {
    struct Case {
        const char* server;
        int hp;
        int action;
        int taken;
        float pushed; // pixels along Marrowgast's attack direction
    } cases[] = {
        {"hp500", 500, 1, 150, 0},     // weaker: half as much again
        {"hp1000", 1000, 1, 100, 0},   // equal HP: no bonus
        {"hp2000", 2000, 1, 100, 0},   // stronger: none
        {"hp500", 500, 24, 150, 20},   // Fight2 pushes 0.2 tile widths
        {"hp2000", 2000, 24, 100, 20}, //
    };
    for (int side : {1, -1}) {
        for (const Case& c : cases) {
            lua_CRVSpriteAI* hero = spawn("marrowgast", "m1", 500, 100, side);
            auto* fight = fightAs<CRVSpriteFightMarrowgast>(hero);
            ASSERT_NE(fight, nullptr);
            lua_CRVSpriteAI* target = spawn("soldier", c.server, 500 + 40.0f * side, 100, -side);
            fight->changeSpriteAction(c.action);
            const float x = target->getPositionX();
            CRVSpriteFightParam hit;
            fight->fillFightParam(target, hit);
            fight->targetAcceptFight(target, hit);
            EXPECT_EQ(lost(target, c.hp), c.taken) << c.server << " " << c.action;
            runFrames({hero, target}, 1 / 60.0f, 10);
            EXPECT_NEAR((target->getPositionX() - x) * side, c.pushed, 0.01f) << c.server << " " << c.action;
            hero->onDeadFadeOutFinish();
            target->onDeadFadeOutFinish();
            endFrame();
        }
    }
}

TEST_F(MarrowgastTest, TheWakeHoldsItsVictimHealsByItsDamageAndLetsGoAtTheEnd) {
    // Two sections and one: the victim is halted and comatose while the
    // attack runs and free once it ends; Marrowgast heals by all he deals.
    struct Case {
        const char* hero;
        int sections;
    } cases[] = {{"marrowgast", 2}, {"single", 1}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn(c.hero, "m1", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 620, 100, -1);
        hero->setHP(400);
        m_plugins.added.clear();
        ASSERT_TRUE(wakeAndFight(hero)) << c.hero;
        auto* wake = fightAs<CRVSpriteFightMarrowgastWake>(hero);
        ASSERT_NE(wake, nullptr);
        bool held = false;
        bool comatose = false;
        runFrames({hero, enemy}, 1 / 60.0f, 120, [&] {
            held = held || (wake->getLockTarget() == enemy && enemy->hasStatus(23));
            comatose = comatose || wake->getComa() != nullptr;
            return hero->isFighting();
        });
        EXPECT_FALSE(hero->isFighting()) << c.hero << ": the attack ended";
        EXPECT_TRUE(held) << c.hero;
        EXPECT_TRUE(comatose) << c.hero;
        ASSERT_EQ(m_plugins.count(CRVSpriteFightMarrowgastWake::kComaPlugin, enemy), 1) << c.hero;
        EXPECT_EQ(m_plugins.added[0].host, hero);
        EXPECT_EQ(wake->getLockTarget(), nullptr) << c.hero;
        EXPECT_EQ(wake->getComa(), nullptr) << c.hero;
        EXPECT_FALSE(enemy->hasStatus(23)) << c.hero << ": never left halted";
        const int dealt = lost(enemy, 1000);
        EXPECT_GT(dealt, 0) << c.hero;
        EXPECT_EQ(wake->getDamageTotal(), dealt) << c.hero;
        EXPECT_EQ(hero->getHP(), 400 + dealt) << c.hero << ": healed by every point dealt";
        // The leap back ends where the lunge began.
        runFrames({hero, enemy}, 1 / 60.0f, 60);
        EXPECT_NEAR(hero->getPositionX(), 500, 0.5f) << c.hero;
        EXPECT_NEAR(hero->getPositionY(), 100, 0.5f) << c.hero;
        // Back to the pool clean.
        lua_CRVSpriteAI* again = recycle(hero, c.hero, "m1");
        ASSERT_EQ(again, hero);
        EXPECT_EQ(wake->getDamageTotal(), 0);
        again->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

} // namespace

} // namespace engine::test
