// Fennimar: a chance at every attack to heal himself by a share of his base
// HP, and a wake of four strikes on the whole screen a tenth of his attack
// each (without the wake's growth scaling), a fifth that does scale and
// silences, and his wake animation on the unit nearest to him.
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteFightFennimar.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// Follows the far and near units' HP through the wake, so each strike's size can be read from the
// loss. The tables give an attack of exactly 1000 and injury rates of 3, from which the expected
// losses of 100 and 3000 follow. SetUp adds a longer armature under its own name before loading
// the tables, since the last strike comes almost three seconds after the attack frame. The strikes
// run as one tagged action on the hero, and its appearance is the zero of the timed checks. Other
// tests cover zero rates, the choice of the animation's target and the clean-up after an interrupt
// or a return to the pool.
const char* const kUnits = R"({"g":{
    "fennimar":{"sClass":"CRVSpriteHero","sCustomArm":"fen","sEye":"eye","nType":1,"sFight":"f_fight",
                "lsAdapt":["f_adapt"]},
    "fennimar_unlucky":{"sClass":"CRVSpriteHero","sCustomArm":"fen","sEye":"eye","nType":1,"sFight":"f_never"},
    "f_fight":{"sClass":"CRVSpriteFightFennimar","fAddHP":0.1,"fAddHPOdds":1.0},
    "f_never":{"sClass":"CRVSpriteFightFennimar","fAddHP":0.1,"fAddHPOdds":0.0},
    "f_adapt":{"nAdaptType":2,"sFight":"f_wake"},
    "f_wake":{"sClass":"CRVSpriteWakeFennimar","fSilenceTime":4.0,"fAttackFrameWake":3.0,"nAttackTargetLimit":-1},
    "logged":{"sClass":"StatusLogRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
const char* const kServer = R"({"g":{
    "fen":{"HP":1000,"MinAp":1000,"MaxAp":1000,"SkillInjuryRates":3.0,"GrowthFactor":0.0},
    "hp100000":{"HP":100000}
}})";

// The hero's armature with a wake of 4 s: Fennimar still wakes at the
// fifth strike.
std::string longWakeArmature() {
    std::string armature = kSupportHeroArmature;
    const std::string wake = "movement Wake frames=10\nkey body start=0 dur=10";
    // If the text isn't found, find gives npos and replace throws, so a change in the shared
    // armature fails here and doesn't silently leave the short wake.
    armature.replace(armature.find(wake), wake.size(), "movement Wake frames=120\nkey body start=0 dur=120");
    const std::string name = "armature hero";
    // The new name matches "sCustomArm":"fen" in the units and keeps this armature apart from the
    // shared one.
    armature.replace(armature.find(name), name.size(), "armature fen");
    return armature;
}

// Seconds after the strikes' action appears. The second to fourth strikes have no constant here;
// the test only needs them to be over by 1.5 s.
constexpr float kFirstStrike = 1.0f;
constexpr float kFinalStrike = 2.9871795f;

class FennimarTest : public WakeHeroesTest {
protected:
    void SetUp() override {
        WakeHeroesTest::SetUp();
        writeResource(longWakeArmature(), "fen");
        loadConfig(kUnits, kServer);
    }
};

TEST_F(FennimarTest, EveryAttackMayHealATenthOfTheBaseHP) {
    const struct {
        const char* hero; // odds 1 and 0
        // A tenth of 1000 base HP is 100, so 500 becomes 600 with odds 1 and stays 500 with odds
        // 0.
        int hp;
    } cases[] = {{"fennimar", 600}, {"fennimar_unlucky", 500}};
    for (const auto& c : cases) {
        lua_CRVSpriteAI* hero = spawn(c.hero, "fen", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("logged", "hp100000", 530, 100, -1);
        hero->setHP(500);
        ASSERT_TRUE(hero->fight());
        hero->enableFightBehaviorTree(true);
        runFor({hero, enemy}, 1 / 60.0f);
        EXPECT_EQ(hero->getHP(), c.hp) << c.hero;
        leaveAll({hero, enemy});
    }
}

TEST_F(FennimarTest, FourStrikesOfATenthThenAScaledFifthThatSilences) {
    lua_CRVSpriteAI* hero = spawn("fennimar", "fen", 500, 100, 1);
    auto* near = dynamic_cast<StatusLogRole*>(spawn("logged", "hp100000", 530, 100, -1));
    auto* far = dynamic_cast<StatusLogRole*>(spawn("logged", "hp100000", 1400, 100, -1));
    // Rates of 2 would double the first four strikes to 200 each if they were not cancelled, so
    // the 100 expected below depends on this value.
    hero->setInjuryRates(2);
    hero->setGrowthFactor(0);
    ASSERT_TRUE(wakeAndFight(hero));
    const auto all = {hero, static_cast<lua_CRVSpriteAI*>(near), static_cast<lua_CRVSpriteAI*>(far)};
    runFrames(all, 1 / 60.0f, 60, [&] { return !hero->getActionByTag(CRVSpriteWakeFennimar::kStrikesTag); });
    const float moment = hero->getUnitClock();
    // Where the far unit stands after each strike: 100 each (a tenth of
    // 1000, "InjuryRates" 2 cancelled by the normal scaling), then the
    // fifth with the wake's scaling (x 3).
    const struct {
        float at;
        int hp;
        int silenced;
    } steps[] = {{kFirstStrike - 0.05f, 100000, 0},
                 {kFirstStrike + 0.05f, 99900, 0},
                 {1.5f, 99600, 0},
                 {kFinalStrike - 0.05f, 99600, 0},
                 {kFinalStrike + 0.05f, 99600 - 3000, 1}};
    for (const auto& s : steps) {
        runFrames(all, 1 / 60.0f, 600, [&] { return hero->getUnitClock() - moment < s.at; });
        EXPECT_EQ(far->getHP(), s.hp) << s.at;
        // Units 30 and 900 away lose the same, so distance plays no part in the damage.
        EXPECT_EQ(near->getHP(), s.hp) << s.at;
        EXPECT_EQ(far->count(CRVSpriteWakeFennimar::kStatusSilence), s.silenced) << s.at;
    }
    // The count of 1 checked above ensures this loop meets a silence; other kinds of status are
    // passed over. The time must equal the configured fSilenceTime.
    for (const StatusLogRole::Status& status : far->statuses) {
        if (status.kind != CRVSpriteWakeFennimar::kStatusSilence) continue;
        EXPECT_EQ(status.host, hero);
        EXPECT_FLOAT_EQ(status.time, 4.0f);
    }
}

TEST_F(FennimarTest, WithoutInjuryRatesTheStrikesStayFinite) {
    lua_CRVSpriteAI* hero = spawn("fennimar", "fen", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("logged", "hp100000", 530, 100, -1);
    // Rates of 0 are the edge case for cancelling the scaling, where a plain division would give
    // infinity or NaN.
    hero->setInjuryRates(0);
    ASSERT_TRUE(wakeAndFight(hero));
    // Counted from the start of the wake, 1.6 s takes in four strikes but ends well before the
    // fifth, which would spoil the sum.
    runFor({hero, enemy}, 1.6f);
    // Four strikes of no attack scaled by 0: each the damaging hit's
    // least, 1.
    EXPECT_EQ(enemy->getHP(), 100000 - 4);
}

TEST_F(FennimarTest, TheWakeAnimationLandsOnTheNearestUnitNeverOnFennimar) {
    lua_CRVSpriteAI* hero = spawn("fennimar", "fen", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("logged", "hp100000", 530, 100, -1);
    lua_CRVSpriteAI* farther = spawn("logged", "hp100000", 900, 100, -1);
    // An eye that sees both sides: Fennimar would be the nearest.
    ASSERT_TRUE(wakeAndFight(hero));
    runFor({hero, enemy, farther}, 2.3f);
    const auto animations = m_wakePlugins.of("Fennimar_WakeAnimation");
    ASSERT_EQ(animations.size(), 1u);
    // The enemy is 30 away and the other unit 400, so an exact match of positions tells the two
    // apart.
    EXPECT_EQ(animations[0]->plugin->getPosition(), enemy->getPosition());
    EXPECT_FLOAT_EQ(animations[0]->plugin->getAnimationRate(), 1.3f);
    EXPECT_TRUE(hero->getDetectable()) << "shown again at once";
}

TEST_F(FennimarTest, AHiddenHeroBackInThePoolIsDetectableAgain) {
    lua_CRVSpriteAI* hero = spawn("fennimar", "fen", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("logged", "hp100000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    auto* wake = fightAs<CRVSpriteWakeFennimar>(hero);
    runFor({hero, enemy}, 1.0f);
    // Hiding him directly sets the state at a known moment. The assertion after it matters,
    // because the last check would prove nothing on a hero who was detectable all along.
    wake->hideHost();
    ASSERT_FALSE(hero->getDetectable());
    ASSERT_EQ(recycle(hero, "fennimar", "fen"), hero);
    EXPECT_TRUE(hero->getDetectable());
}

TEST_F(FennimarTest, AnInterruptOrTheReturnToThePoolStopsTheStrikes) {
    for (bool interrupted : {true, false}) {
        lua_CRVSpriteAI* hero = spawn("fennimar", "fen", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("logged", "hp100000", 530, 100, -1);
        ASSERT_TRUE(wakeAndFight(hero));
        auto* wake = fightAs<CRVSpriteWakeFennimar>(hero);
        // The cut comes as soon as the strikes are scheduled, a second before the first lands,
        // which is why full HP is expected afterwards.
        runFrames({hero, enemy}, 1 / 60.0f, 60,
                  [&] { return !hero->getActionByTag(CRVSpriteWakeFennimar::kStrikesTag); });
        ASSERT_TRUE(interruptOrRecycle(interrupted, wake, hero, "fennimar", "fen"));
        // 3.5 s goes past the fifth strike at 2.987 s, so a strike that survived either way of
        // stopping would show.
        runFor({hero, enemy}, 3.5f);
        EXPECT_EQ(enemy->getHP(), 100000) << interrupted;
        EXPECT_TRUE(hero->getDetectable()) << interrupted;
        leaveAll({hero, enemy});
    }
}

} // namespace

} // namespace engine::test
