// Amarylle: one draw per attack doubles its hits (odds 1.0: every draw but
// 32767), and a staged wake: the battle stops but for her, a backdrop and
// petals show, she acts faster with a shorter attack interval, gains no
// fury, every other unit on screen gets her wake effect, and no wake or
// dispatch button answers; all of it ends once after her henshin time, or
// at once on an interrupt.
#include "ParticleFixture.h"
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteFightAmarylle.h"
#include "src/battle/units/CRVSkillButton.h"

#include "engine/director/Director.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprite/Sprite.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// "a_fight" names no odds, so it shows the default of 1.0, while "a_single" sets them to 0.0 and
// serves as the undoubled comparison. "amarylle_single" has no lsAdapt entry and is used for the
// normal attack only.
const char* const kUnits = R"({"g":{
    "amarylle":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"a_fight",
                "lsAdapt":["a_adapt"]},
    "amarylle_single":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"a_single"},
    "a_fight":{"sClass":"CRVSpriteFightAmarylle"},
    "a_single":{"sClass":"CRVSpriteFightAmarylle","fDoubleAttackOdds":0.0},
    "a_adapt":{"nAdaptType":2,"sFight":"a_wake"},
    "a_wake":{"sClass":"CRVSpriteFightAmarylleWake","fAttackFrameWake":3.0},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// The skill timer of 2.0 with a growth factor of 1.0 gives a henshin time of 2 s. The two
// awakening values differ from each other and from 0, so that both their loss during the wake and
// their return show. The enemy's 100000 HP keep it alive through each run.
const char* const kServer = R"({"g":{
    "ama":{"HP":1000,"MinAp":100,"MaxAp":100,"SkillInjuryTimer":2.0,"GrowthFactor":1.0,
           "GethitAwakening":3.0,"AttackAwakening":4.0},
    "hp100000":{"HP":100000}
}})";

// A seed whose first draw is the one wanted.
uint32_t seedDrawing(int draw) {
    // Tries the seeds upwards from 0. The draw advances the seed it is given, so it works on a
    // copy and s stays the seed to return. There is no upper limit: a draw that no seed produces
    // would keep the loop running for ever.
    for (uint32_t s = 0;; ++s) {
        uint32_t next = s;
        if (nextBattleRandom(next) == draw) return s;
    }
}

class AmarylleTest : public WakeHeroesTest {
protected:
    void SetUp() override {
        WakeHeroesTest::SetUp();
        // The petals are read from this particle file, so it has to be there before a wake is
        // staged.
        ASSERT_TRUE(
            writeParticlePlist(dir() + "/map/Cherry.plist", "maxParticles=10 life=1 texture=square:4"));
        loadConfig(kUnits, kServer);
        // The flag is static and outlives a test. It is cleared here and again in TearDown, so a
        // test that stops in the middle of a wake does not leave the buttons off for the next one.
        CRVSkillButton::m_bAllDisable = false;
    }
    void TearDown() override {
        CRVSkillButton::m_bAllDisable = false;
        WakeHeroesTest::TearDown();
    }
    // Starts the wake and runs at most 60 frames, one second, stopping on the first staged frame
    // so that the caller still has the whole henshin time ahead. A wake that cannot start or does
    // not reach its stage gives null, which callers must check.
    CRVSpriteFightAmarylleWake* stage(lua_CRVSpriteAI* hero, std::initializer_list<lua_CRVSpriteAI*> all) {
        if (!wakeAndFight(hero)) return nullptr;
        auto* wake = fightAs<CRVSpriteFightAmarylleWake>(hero);
        if (wake) runFrames(all, 1 / 60.0f, 60, [&] { return !wake->isStaged(); });
        return wake && wake->isStaged() ? wake : nullptr;
    }
};

TEST_F(AmarylleTest, TheDrawDoublesTheHitsBelowTheOdds) {
    auto* fight = fightAs<CRVSpriteFightAmarylle>(spawn("amarylle", "ama", 500, 100, 1));
    ASSERT_NE(fight, nullptr);
    EXPECT_FLOAT_EQ(fight->getDoubleAttackOdds(), 1.0f) << "the default";
    // The draw is compared as a share of 32767. 32766 / 32767 is just below 1.0 and doubles; 32767
    // / 32767 is exactly 1.0, not below it, and does not.
    const struct {
        int draw;
        bool doubled;
    } cases[] = {{0, true}, {16000, true}, {32766, true}, {32767, false}};
    for (const auto& c : cases) {
        setSeed(seedDrawing(c.draw));
        fight->dealDoubleAttackOdds();
        EXPECT_EQ(fight->isDoubleHit(), c.doubled) << c.draw;
    }
}

TEST_F(AmarylleTest, ADoubledAttackLandsEveryHitTwice) {
    // MinAp and MaxAp are both 100, so one hit costs 100 and a doubled one 200. The half second
    // that follows is long enough for a single attack only, or the sums would be higher.
    const struct {
        const char* hero;
        int lost;
    } cases[] = {{"amarylle", 200}, {"amarylle_single", 100}};
    for (const auto& c : cases) {
        setSeed(12345);
        lua_CRVSpriteAI* hero = spawn(c.hero, "ama", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp100000", 530, 100, -1);
        ASSERT_TRUE(hero->fight());
        hero->enableFightBehaviorTree(true);
        runFor({hero, enemy}, 0.5f);
        EXPECT_EQ(100000 - enemy->getHP(), c.lost) << c.hero;
        leaveAll({hero, enemy});
    }
}

TEST_F(AmarylleTest, TheStagedWakeShortensTheIntervalAndGivesItBackAfter) {
    // The numbers follow one rule: a second is taken off, but the result does not go below 0.5. So
    // 2.0 becomes 1.0, 1.5 becomes 0.5, and 1.0 stops at 0.5 instead of 0. An interval of 0.5 or
    // less is left as it is, never raised to the limit.
    const struct {
        float before, during;
    } cases[] = {{0.4f, 0.4f}, {0.5f, 0.5f}, {1.0f, 0.5f}, {1.5f, 0.5f}, {2.0f, 1.0f}};
    for (const auto& c : cases) {
        lua_CRVSpriteAI* hero = spawn("amarylle", "ama", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp100000", 530, 100, -1);
        hero->setAttackInterval(c.before);
        auto* wake = stage(hero, {hero, enemy});
        ASSERT_NE(wake, nullptr) << c.before;
        EXPECT_FLOAT_EQ(hero->getAttackInterval(), c.during) << c.before;
        // 2.1 s is just past the henshin time, counted from the frame on which the wake was
        // staged.
        runFor({hero, enemy}, 2.1f);
        EXPECT_FALSE(wake->isStaged()) << "the henshin time is 2 s";
        EXPECT_FLOAT_EQ(hero->getAttackInterval(), c.before) << c.before;
        leaveAll({hero, enemy});
    }
}

TEST_F(AmarylleTest, TheStageShowsAndEverythingComesBackAfterTheHenshinTime) {
    lua_CRVSpriteAI* hero = spawn("amarylle", "ama", 500, 100, 1);
    lua_CRVSpriteAI* ally = spawn("soldier", "hp100000", 650, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp100000", 530, 100, -1);
    // Read before the stage, because the wake adds 0.5 to whatever rate the hero has and must come
    // back to exactly this value.
    const float rate = hero->getActionRateFactor();
    auto* wake = stage(hero, {hero, ally, enemy});
    ASSERT_NE(wake, nullptr);
    // During the wake.
    EXPECT_FLOAT_EQ(hero->getActionRateFactor(), rate + 0.5f);
    EXPECT_FLOAT_EQ(hero->getGethitAwakening(), 0);
    EXPECT_FLOAT_EQ(hero->getAttackAwakening(), 0);
    EXPECT_TRUE(CRVSkillButton::m_bAllDisable);
    EXPECT_FALSE(m_pField->isDispatchEnabled());
    // The effect goes to ally and enemy alike. It names Amarylle as its host and lives as long as
    // the wake itself.
    for (lua_CRVSpriteAI* other : {ally, enemy}) {
        const auto effects = m_wakePlugins.of("Amarylle_WakeEffect2", other);
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects[0]->host, hero);
        EXPECT_FLOAT_EQ(effects[0]->lifeTime, 2.0f);
    }
    EXPECT_EQ(m_wakePlugins.count("Amarylle_WakeEffect2", hero), 0) << "never Amarylle herself";
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    // (Pictures do not load in this battle: the backdrop stays unmade.)
    ASSERT_NE(wake->getPetals(), nullptr);
    EXPECT_EQ(wake->getPetals()->getParent(), m_pMap);
    EXPECT_EQ(wake->getPetals()->getZOrder(), -999);
    EXPECT_TRUE(wake->getPetals()->isActive());
    // The petals are a child of the map, so the window's corner at (0, height) has to be converted
    // into the map's space. Compared directly, the two points would differ as soon as the map is
    // moved or scaled.
    EXPECT_EQ(wake->getPetals()->getPosition(), m_pMap->convertToNodeSpace(engine::Point(0, window.height)));
    // After it.
    runFor({hero, ally, enemy}, 2.1f);
    EXPECT_FALSE(wake->isStaged());
    EXPECT_FLOAT_EQ(hero->getActionRateFactor(), rate);
    EXPECT_FLOAT_EQ(hero->getGethitAwakening(), 3);
    EXPECT_FLOAT_EQ(hero->getAttackAwakening(), 4);
    EXPECT_FALSE(CRVSkillButton::m_bAllDisable);
    EXPECT_TRUE(m_pField->isDispatchEnabled());
    // The petals still exist after the wake and have merely stopped being active.
    EXPECT_FALSE(wake->getPetals()->isActive());
}

TEST_F(AmarylleTest, TheWakeEndsOnceForEachStageWhateverEndsItFirst) {
    const struct {
        const char* how;
        bool interruptBeforeStage;
    } cases[] = {{"interrupt", false}, {"interrupt before the stage", true}, {"return to the pool", false}};
    for (const auto& c : cases) {
        lua_CRVSpriteAI* hero = spawn("amarylle", "ama", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp100000", 530, 100, -1);
        // 1.0 is an interval that the stage changes, to 0.5. With 0.5 or less there would be no
        // change, and a missing undo would go unnoticed.
        hero->setAttackInterval(1.0f);
        const float rate = hero->getActionRateFactor();
        ASSERT_TRUE(wakeAndFight(hero));
        auto* wake = fightAs<CRVSpriteFightAmarylleWake>(hero);
        // An interrupt before the stage leaves the interval alone and does not cancel the wake
        // either: it is staged afterwards all the same, and the second interrupt then ends it.
        if (c.interruptBeforeStage) {
            wake->interrupt();
            EXPECT_FLOAT_EQ(hero->getAttackInterval(), 1.0f) << "nothing to undo";
        }
        runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return !wake->isStaged(); });
        ASSERT_TRUE(wake->isStaged()) << c.how;
        if (std::string(c.how) == "return to the pool")
            ASSERT_EQ(recycle(hero, "amarylle", "ama"), hero);
        else
            wake->interrupt();
        EXPECT_FALSE(wake->isStaged()) << c.how;
        EXPECT_FALSE(CRVSkillButton::m_bAllDisable) << c.how;
        EXPECT_TRUE(m_pField->isDispatchEnabled()) << c.how;
        // A hero back from the pool has been set up anew, so its interval and rate are not
        // compared with the values from before.
        if (std::string(c.how) != "return to the pool") {
            EXPECT_FLOAT_EQ(hero->getAttackInterval(), 1.0f) << c.how;
            EXPECT_FLOAT_EQ(hero->getActionRateFactor(), rate) << c.how;
        }
        // The timed end, had it stayed, would undo it all again.
        wake->dealWakeEnd();
        // 2.5 s reach beyond the henshin time of 2 s, so an end still waiting on the timer would
        // fall within this run.
        runFor({hero, enemy}, 2.5f);
        if (std::string(c.how) != "return to the pool") {
            EXPECT_FLOAT_EQ(hero->getAttackInterval(), 1.0f) << c.how << ": once only";
            EXPECT_FLOAT_EQ(hero->getActionRateFactor(), rate) << c.how << ": once only";
        }
        leaveAll({hero, enemy});
    }
}

} // namespace

} // namespace engine::test
