// The evil Vostrand's wake: a charge at the enemy on screen nearest to the
// hero (after the priorities), one hit on it, a knock-up of 1.65 s after
// "fKnockedStartTime" (up "fKnockedHeight" tiles in 0.1 s with a whole
// turn, a half turn in 1.25 s, down in 0.2 s, 0.1 s on the ground), then
// the hero returns in 0.2 s to where the charge began. An interrupt, the
// hero's death or the pool end it with the victim back as it was and the
// hero on his feet.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightVostrandEvilWake.h"
#include "src/battle/units/CRVSpriteModuleFactory.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine::test {

namespace {

// The wake's action lasts 3 s, so that the wake is still on while its
// victim flies.
const std::string kVostrandArmature = bodyArmature("vostrand") + movementLines({{"Born", 2, false},
                                                                                {"Standby", 10, true},
                                                                                {"Fight", 10, false},
                                                                                {"Wake", 90, false},
                                                                                {"Death", 4, false}});

const char* const kUnits = R"({"g":{
    "vostrand":{"sClass":"CRVSpriteHero","sCustomArm":"vostrand","sEye":"eye","nType":1,"sFight":"plain",
                "lsAdapt":["v_adapt"]},
    "plain":{},
    "v_adapt":{"nAdaptType":2,"sFight":"v_wake"},
    "v_wake":{"sClass":"CRVSpriteFightVostrandEvilWake","nAttackType":6,"fAttackFrameWake":3.0,
              "fChargeTime":0.05,"fChargeStartTime":0.0,"fChargeActionRate":2.0,
              "fKnockedStartTime":0.2,"fKnockedHeight":2.0,"lsPlugins":["Vostrand_Hit"]},
    "v_nocharge":{"sClass":"CRVSpriteFightVostrandEvilWake","nAttackType":6,"fKnockedStartTime":0.2},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1,"sControlled":"ctl"},
    "ctl":{"sClass":"CRVSpriteControlled"},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "vostrand1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000}
}})";

class VostrandEvilWakeTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        writeResource(kVostrandArmature, "vostrand");
        loadConfig(kUnits, kServer);
    }
    // The hero at 1000 facing right; enemies at 300 (nearest to the map's
    // origin) and 1400 (nearest to the hero); an ally nearer still.
    void stage() {
        hero = spawn("vostrand", "vostrand1", 1000, 100, 1);
        far = spawn("soldier", "hp1000", 300, 100, -1);
        near = spawn("soldier", "hp1000", 1400, 100, -1);
        ally = spawn("soldier", "hp1000", 1100, 100, 1);
        ASSERT_TRUE(hero && far && near && ally);
        near->setZOrder(7);
    }
    void frames(int n) { runFrames({hero, far, near, ally}, kDt, n); }
    // Wakes the hero and runs until the wake's hit; false when none came.
    bool wakeUntilTheHit() {
        if (!wakeAndFight(hero)) return false;
        wake = fightAs<CRVSpriteFightVostrandEvilWake>(hero);
        if (!wake) return false;
        runFrames({hero, far, near, ally}, kDt, 60, [&] { return near->getHP() == 1000; });
        return near->getHP() < 1000;
    }
    // Frames until t seconds after the hit.
    void untilAfterHit(float t) {
        const int target = static_cast<int>(std::lround(t / kDt));
        if (target > m_nSinceHit) frames(target - m_nSinceHit);
        m_nSinceHit = std::max(m_nSinceHit, target);
    }

    lua_CRVSpriteAI* hero = nullptr;
    lua_CRVSpriteAI* far = nullptr;
    lua_CRVSpriteAI* near = nullptr;
    lua_CRVSpriteAI* ally = nullptr;
    CRVSpriteFightVostrandEvilWake* wake = nullptr;
    int m_nSinceHit = 0;
};

TEST_F(VostrandEvilWakeTest, TheChargeHitsTheEnemyNearestTheHeroAndKnocksItUpAndBack) {
    stage();
    ASSERT_TRUE(wakeUntilTheHit());
    EXPECT_EQ(wake->getVictim(), near) << "nearest to the hero, not to the map's origin";
    EXPECT_EQ(wake->getChargeStart(), engine::Point(1000, 100));
    EXPECT_EQ(near->getHP(), 900);
    EXPECT_EQ(far->getHP(), 1000);
    EXPECT_EQ(ally->getHP(), 1000);
    EXPECT_EQ(m_plugins.count("Vostrand_Hit", near), 1);
    const float h = near->getContentSize().height;
    const float rise = 2 * 100; // two tiles of 100 pixels
    struct Step {
        float at; // seconds after the hit
        float y;  // the victim's
        int z;
        bool halted;
        float hostX;
        bool hostInAir;
        bool centred; // the victim's anchor in its middle
    } steps[] = {
        {0.1f, 100, 7, true, 1400, true, false},
        {0.35f, 100 + rise, 2200, true, 1400, true, true},
        {0.925f, 100 + rise, 2200, true, 1400, true, true},
        {1.8f, 100 + h / 2, 2200, true, 1400, true, true},
        {2.2f, 100, 7, false, 1000, false, false},
    };
    for (const Step& s : steps) {
        untilAfterHit(s.at);
        EXPECT_FLOAT_EQ(near->getPositionX(), 1400) << s.at;
        EXPECT_NEAR(near->getPositionY(), s.y, 0.01f) << s.at;
        EXPECT_EQ(near->getZOrder(), s.z) << s.at;
        EXPECT_EQ(near->hasStatus(kHalt), s.halted) << s.at;
        EXPECT_NEAR(hero->getPositionX(), s.hostX, 0.01f) << s.at;
        EXPECT_FLOAT_EQ(hero->getPositionY(), 100) << s.at;
        EXPECT_EQ(hero->isInAir(), s.hostInAir) << s.at;
        EXPECT_EQ(near->getAnchorPoint() == engine::Point(0.5f, 0.5f), s.centred) << s.at;
    }
    EXPECT_EQ(near->getAnchorPoint(), near->getOriAnchorPoint());
    EXPECT_FLOAT_EQ(near->getRotation(), 0);
    EXPECT_EQ(wake->getVictim(), nullptr);
}

TEST_F(VostrandEvilWakeTest, TheVictimTurnsOnceRisingThenHalfATurnSlowly) {
    stage();
    ASSERT_TRUE(wakeUntilTheHit());
    struct Step {
        float at, rotation;
    } steps[] = {{0.15f, 0}, {0.3f + 0.625f, 360 + 90}, {1.5f, 360 + 180 * 1.2f / 1.25f}, {1.8f, 0}};
    for (const Step& s : steps) {
        untilAfterHit(s.at);
        EXPECT_NEAR(near->getRotation(), s.rotation, 5.0f) << s.at;
    }
}

// Knocked again while it flies, the victim still lands where it stood and
// at its own z-order.
TEST_F(VostrandEvilWakeTest, AVictimKnockedAgainInTheAirLandsWhereItStood) {
    stage();
    ASSERT_TRUE(wakeUntilTheHit());
    untilAfterHit(0.5f);
    ASSERT_EQ(near->getZOrder(), CRVSpriteFightVostrandEvilWake::kKnockZOrder);
    ASSERT_GT(near->getPositionY(), 150);
    wake->scheduleKnocked(near, true);
    untilAfterHit(4.0f);
    EXPECT_FLOAT_EQ(near->getPositionY(), 100);
    EXPECT_EQ(near->getZOrder(), 7);
    EXPECT_EQ(near->getAnchorPoint(), near->getOriAnchorPoint());
    EXPECT_NEAR(hero->getPositionX(), 1000, 0.01f);
    EXPECT_FALSE(hero->isInAir());
}

TEST_F(VostrandEvilWakeTest, WhatTheChargeFindsDecidesWhereTheHeroGoes) {
    enum class Screen { Nobody, Enemy };
    struct Case {
        Screen screen;
        bool charges;
        float x; // the hero's, after the charge
    } cases[] = {{Screen::Nobody, false, 1000}, {Screen::Enemy, true, 1400}};
    for (const Case& c : cases) {
        hero = spawn("vostrand", "vostrand1", 1000, 100, 1);
        // An ally is never charged at.
        lua_CRVSpriteAI* friendly = spawn("soldier", "hp1000", 1100, 100, 1);
        lua_CRVSpriteAI* enemy =
            c.screen == Screen::Nobody ? nullptr : spawn("soldier", "hp1000", 1400, 100, -1);
        ASSERT_TRUE(hero->setWaking(true));
        wake = fightAs<CRVSpriteFightVostrandEvilWake>(hero);
        ASSERT_NE(wake, nullptr);
        wake->charge();
        EXPECT_EQ(hero->getActionByTag(CRVSpriteFightVostrandEvilWake::kChargeTag) != nullptr, c.charges)
            << static_cast<int>(c.screen);
        runFrames({hero}, kDt, 10);
        EXPECT_NEAR(hero->getPositionX(), c.x, 0.01f) << static_cast<int>(c.screen);
        EXPECT_EQ(hero->isInAir(), c.charges);
        EXPECT_EQ(wake->getVictim(), enemy);
        wake->interrupt();
        leaveAll({hero, friendly, enemy});
    }
}

TEST_F(VostrandEvilWakeTest, AWakingVictimIsHitButNotThrownAndTheHeroComesBack) {
    stage();
    near->setWakeState(2);
    ASSERT_TRUE(near->isWaking());
    ASSERT_TRUE(wakeUntilTheHit());
    EXPECT_EQ(near->getHP(), 900);
    untilAfterHit(0.5f);
    EXPECT_FLOAT_EQ(near->getPositionY(), 100);
    EXPECT_FALSE(near->hasStatus(kHalt));
    EXPECT_EQ(near->getZOrder(), 7);
    EXPECT_NEAR(hero->getPositionX(), 1000, 0.01f) << "back to where the charge began";
    EXPECT_FALSE(hero->isInAir());
}

TEST_F(VostrandEvilWakeTest, AVictimThatDiedBeforeTheHitIsDroppedAndTheHeroComesBack) {
    stage();
    ASSERT_TRUE(wakeAndFight(hero));
    wake = fightAs<CRVSpriteFightVostrandEvilWake>(hero);
    ASSERT_NE(wake, nullptr);
    ASSERT_EQ(wake->getVictim(), near);
    near->setHP(0);
    frames(60);
    EXPECT_EQ(wake->getVictim(), nullptr);
    EXPECT_EQ(far->getHP(), 1000) << "nobody else is hit";
    EXPECT_NEAR(hero->getPositionX(), 1000, 0.01f);
    EXPECT_FALSE(hero->isInAir());
}

// Whatever ends the wake early leaves the victim on the ground as it was,
// unhalted, and the hero on his feet; a hero gone back to the pool is not
// moved by a knock that ends afterwards.
TEST_F(VostrandEvilWakeTest, AnEndInTheChargeOrTheKnockLeavesNobodyInTheAirOrHeld) {
    struct Case {
        End end;
        float at; // seconds after the hit; below 0 during the charge
    } cases[] = {{
                     End::Interrupt,
                     -1,
                 },
                 {End::Interrupt, 0.1f},
                 {End::Interrupt, 0.6f},
                 {End::Death, 0.6f},
                 {End::Pool, 0.6f}};
    for (const Case& c : cases) {
        m_nSinceHit = 0;
        stage();
        if (c.at < 0) {
            ASSERT_TRUE(wakeAndFight(hero));
            wake = fightAs<CRVSpriteFightVostrandEvilWake>(hero);
            ASSERT_NE(wake, nullptr);
            frames(1);
            ASSERT_TRUE(hero->getActionByTag(CRVSpriteFightVostrandEvilWake::kChargeTag));
        } else {
            ASSERT_TRUE(wakeUntilTheHit());
            untilAfterHit(c.at);
        }
        const int label = static_cast<int>(c.end) * 10 + (c.at < 0 ? 0 : 1);
        const engine::Point hostAt = hero->getPosition();
        ASSERT_TRUE(endEarly(hero, c.end, "vostrand", "vostrand1")) << label;
        if (c.end == End::Pool) hero->setPosition(engine::Point(0, 100));
        EXPECT_EQ(wake->getVictim(), nullptr) << label;
        if (c.end != End::Pool) {
            EXPECT_FALSE(hero->isInAir()) << label;
            EXPECT_EQ(hero->getActionByTag(CRVSpriteFightVostrandEvilWake::kChargeTag), nullptr) << label;
            EXPECT_EQ(hero->getPosition(), hostAt) << "stops where he is " << label;
            EXPECT_EQ(near->getActionByTag(CRVSpriteFightVostrandEvilWake::kKnockTag), nullptr) << label;
        }
        frames(150);
        EXPECT_FLOAT_EQ(near->getPositionY(), 100) << label;
        EXPECT_FLOAT_EQ(near->getPositionX(), 1400) << label;
        EXPECT_FLOAT_EQ(near->getRotation(), 0) << label;
        EXPECT_EQ(near->getZOrder(), 7) << label;
        EXPECT_EQ(near->getAnchorPoint(), near->getOriAnchorPoint()) << label;
        EXPECT_FALSE(near->hasStatus(kHalt)) << label;
        EXPECT_FALSE(hero->isInAir()) << label;
        if (c.end == End::Pool) EXPECT_EQ(hero->getPosition(), engine::Point(0, 100)) << "not moved back";
        leaveAll({hero, far, near, ally});
    }
}

TEST_F(VostrandEvilWakeTest, WithoutAChargeTimeNothingMovesAndNothingIsHit) {
    stage();
    auto* wake = createModule<CRVSpriteFightVostrandEvilWake>(hero, "v_nocharge");
    ASSERT_NE(wake, nullptr);
    EXPECT_FLOAT_EQ(wake->getKnockDelay(), 0.2f);
    wake->charge();
    EXPECT_EQ(hero->getActionByTag(CRVSpriteFightVostrandEvilWake::kChargeTag), nullptr);
    wake->onRealFight();
    EXPECT_EQ(near->getHP(), 1000);
    EXPECT_EQ(hero->getPosition(), engine::Point(1000, 100));
}

// The plain heroes' battle, whose map can go.
class VostrandWithoutMapTest : public HeroesBattleTest {
protected:
    void SetUp() override {
        HeroesBattleTest::SetUp();
        writeResource(kVostrandArmature, "vostrand");
        loadUnits(kUnits);
    }
};

TEST_F(VostrandWithoutMapTest, TheChargeLogsItsAssertLineAndLeavesTheHeroWhereHeIs) {
    lua_CRVSpriteAI* hero = place("vostrand", 500, 100, 1);
    ASSERT_NE(hero, nullptr);
    engine::RefPtr<lua_CRVSpriteAI> keep(hero);
    auto* wake = createModule<CRVSpriteFightVostrandEvilWake>(hero, "v_wake");
    ASSERT_NE(wake, nullptr);
    dropMap();
    wake->charge();
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].operation, "charge");
    EXPECT_NE(failed[0].file.find("CRVSpriteFightVostrandEvilWake"), std::string::npos) << failed[0].file;
    EXPECT_EQ(hero->getActionByTag(CRVSpriteFightVostrandEvilWake::kChargeTag), nullptr);
    EXPECT_EQ(wake->getVictim(), nullptr);
}

} // namespace

} // namespace engine::test
