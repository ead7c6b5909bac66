// Corvantis: a chance to heal himself with every attack and hits that give
// no fury; a wake of six strikes on the whole screen 0.406 s apart and a
// seventh always critical, his disappearance into the wake animation, and
// the caption for which the battle stops 1.2 s.
#include "WakeHeroesFixture.h"

#include "src/battle/heroes/CRVSpriteFightCorvantis.h"

#include "engine/director/Director.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// Checks the healing on a single frame and the wake by time windows on the hero's own clock. Each
// wake test first calls wakeToFirstFrame and measures later times as offsets from the moment it
// returns. The units and their numbers come from the two tables that SetUp loads, so the
// expectations depend on them. StatusLogRole units keep a log of hits, which gives the strikes'
// count, attacker and damage. The caption's end runs as an action on the game UI layer, so the
// fixture puts its own node there for the length of a test.
const char* const kUnits = R"({"g":{
    "corvantis":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"c_fight",
                 "lsAdapt":["c_adapt"]},
    "corvantis_unlucky":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"c_never"},
    "c_fight":{"sClass":"CRVSpriteFightCorvantis","fAddHP":0.2,"fAddHPOdds":1.0},
    "c_never":{"sClass":"CRVSpriteFightCorvantis","fAddHP":0.2,"fAddHPOdds":0.0},
    "c_adapt":{"nAdaptType":2,"sFight":"c_wake"},
    "c_wake":{"sClass":"CRVSpriteFightCorvantisWake","fAttackFrameWake":3.0,"nAttackTargetLimit":-1},
    "logged":{"sClass":"StatusLogRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// MinAp and MaxAp are equal, so the attack is 700 without a random draw and a seventh of it is
// exactly 100. The enemies' 100000 HP outlasts all the strikes.
const char* const kServer = R"({"g":{
    "cor":{"HP":1000,"MinAp":700,"MaxAp":700},
    "hp100000":{"HP":100000}
}})";

// The strikes' times after the attack frame.
constexpr float kStrikeAt[] = {0.4059829f, 0.8119658f, 1.2179487f, 1.6239316f,
                               2.0299145f, 2.4358974f, 2.5641025f};

// The game UI layer is a global shared with other tests, so it must be put back after each one.
class CorvantisTest : public WakeHeroesTest {
protected:
    void SetUp() override {
        WakeHeroesTest::SetUp();
        loadConfig(kUnits, kServer);
        // The retain keeps the node alive through all the frames of a test; TearDown gives it back
        // with the one release.
        m_pHud = engine::Node::create();
        m_pHud->retain();
        m_pHud->onEnter();
        m_pPreviousHud = lua_RVBattleField::m_pGameUILayer;
        lua_RVBattleField::m_pGameUILayer = m_pHud;
    }
    void TearDown() override {
        // The global gets its old value before the node is released, so it never points at a dead
        // node.
        lua_RVBattleField::m_pGameUILayer = m_pPreviousHud;
        m_pHud->onExit();
        m_pHud->release();
        WakeHeroesTest::TearDown();
    }
    // Waking until the attack frame; its time on the host's clock.
    float wakeToFirstFrame(lua_CRVSpriteAI* hero, std::initializer_list<lua_CRVSpriteAI*> all) {
        // A failed expectation doesn't stop the helper. The loop goes on while its condition holds
        // and gives up after 60 frames, one second, so the returned clock means the attack frame
        // only if the strikes' action did appear.
        EXPECT_TRUE(wakeAndFight(hero));
        runFrames(all, 1 / 60.0f, 60,
                  [&] { return !hero->getActionByTag(CRVSpriteFightCorvantisWake::kStrikesTag); });
        return hero->getUnitClock();
    }
    engine::Node* m_pHud = nullptr;
    engine::Node* m_pPreviousHud = nullptr;
};

TEST_F(CorvantisTest, EveryAttackMayHealAndItsHitsGiveNoFury) {
    const struct {
        const char* hero;
        // Healing is 0.2 of the 1000 HP: 500 + 200 = 700 with odds 1, and still 500 with odds 0.
        int hp;
    } cases[] = {{"corvantis", 700}, {"corvantis_unlucky", 500}};
    for (const auto& c : cases) {
        lua_CRVSpriteAI* hero = spawn(c.hero, "cor", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("logged", "hp100000", 530, 100, -1);
        hero->setHP(500);
        // A value other than 0 shows whether the hit leaves the enemy's own setting as it was:
        // fury must stay 0 and this must still read 10 afterwards.
        enemy->setGethitAwakening(10);
        ASSERT_TRUE(hero->fight());
        hero->enableFightBehaviorTree(true);
        // One frame is enough for the healing, which belongs to the attack's start and doesn't
        // wait for the hit; the loop below then waits for the hit itself.
        runFor({hero, enemy}, 1 / 60.0f);
        EXPECT_EQ(hero->getHP(), c.hp) << c.hero;
        runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return enemy->getHP() == 100000; });
        EXPECT_LT(enemy->getHP(), 100000);
        EXPECT_FLOAT_EQ(enemy->getFury(), 0) << "no fury from the hit";
        EXPECT_FLOAT_EQ(enemy->getGethitAwakening(), 10);
        leaveAll({hero, enemy});
    }
}

TEST_F(CorvantisTest, SevenStrikesTheLastAlwaysCritical) {
    lua_CRVSpriteAI* hero = spawn("corvantis", "cor", 500, 100, 1);
    auto* enemy = dynamic_cast<StatusLogRole*>(spawn("logged", "hp100000", 530, 100, -1));
    auto* far = dynamic_cast<StatusLogRole*>(spawn("logged", "hp100000", 1400, 100, -1));
    // The casts give all three elements one type, without which auto could not deduce an
    // initializer list.
    const auto all = {hero, static_cast<lua_CRVSpriteAI*>(enemy), static_cast<lua_CRVSpriteAI*>(far)};
    const float moment = wakeToFirstFrame(hero, all);
    for (size_t i = 0; i < std::size(kStrikeAt); ++i) {
        // Each strike has a window of 0.03 s on both sides, nearly two frames. The first must be
        // absent at 0.376 s and present at 0.436 s. The closest pair, the sixth and seventh, is
        // 0.128 s apart, so their windows don't overlap.
        runFrames(all, 1 / 60.0f, 600, [&] { return hero->getUnitClock() - moment < kStrikeAt[i] - 0.03f; });
        EXPECT_EQ(far->hits.size(), i) << "not before strike " << i + 1;
        runFrames(all, 1 / 60.0f, 600, [&] { return hero->getUnitClock() - moment < kStrikeAt[i] + 0.03f; });
        // This has to be fatal, as back() on an empty log is undefined.
        ASSERT_EQ(far->hits.size(), i + 1) << "strike " << i + 1;
        EXPECT_EQ(far->hits.back().attacker, hero);
    }
    EXPECT_TRUE(far->hits.back().critical) << "the last strike";
    EXPECT_TRUE(enemy->hits.back().critical);
    EXPECT_GE(far->hits.back().damage, 100) << "a seventh of the attack at least";
    EXPECT_EQ(hero->getCriticalStrike(), 0) << "the odds of the calls are given back";
    // Two more seconds with the count still at seven show that the sequence doesn't repeat.
    runFor(all, 2.0f);
    EXPECT_EQ(far->hits.size(), std::size(kStrikeAt));
}

TEST_F(CorvantisTest, HeVanishesIntoTheAnimationAndTheCaptionStopsTheBattle) {
    lua_CRVSpriteAI* hero = spawn("corvantis", "cor", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("logged", "hp100000", 530, 100, -1);
    const float moment = wakeToFirstFrame(hero, {hero, enemy});
    auto* wake = fightAs<CRVSpriteFightCorvantisWake>(hero);
    // Each call goes on from where the last one stopped, so the times must rise through the test.
    // The cap of 600 frames is ten seconds.
    auto until = [&](float at) {
        runFrames({hero, enemy}, 1 / 60.0f, 600, [&] { return hero->getUnitClock() - moment < at; });
    };
    until(0.3f);
    const auto animations = m_wakePlugins.of("Corvantis_Wake");
    ASSERT_EQ(animations.size(), 1u);
    const engine::Size window = engine::Director::sharedDirector()->getWinSize();
    // The animation is a child in map space, so the middle of the window has to be converted
    // before the two can be compared.
    EXPECT_FLOAT_EQ(animations[0]->plugin->getPositionX(),
                    m_pMap->convertToNodeSpace(engine::Point(window.width / 2, 0)).x);
    EXPECT_FLOAT_EQ(animations[0]->plugin->getPositionY(), 0);
    EXPECT_FLOAT_EQ(animations[0]->plugin->getScaleX(), 0.78f);
    EXPECT_FALSE(hero->isVisible());
    EXPECT_FALSE(hero->getDetectable());
    // He is back before the sixth strike at 2.436 s, so the last two strikes land with him
    // visible.
    until(2.0f);
    EXPECT_TRUE(hero->isVisible());
    EXPECT_TRUE(hero->getDetectable());
    EXPECT_FALSE(wake->isCaptionShowing());
    // The caption starts with the sixth strike, 0.064 s earlier, and the seventh at 2.564 s falls
    // while it is showing.
    until(2.5f);
    EXPECT_TRUE(wake->isCaptionShowing());
    EXPECT_EQ(m_wakePlugins.count("CorvantisWake_Txt", hero), 1);
    EXPECT_GT(hero->getPauseCount(), 0);
    EXPECT_NE(m_pHud->getActionByTag(CRVSpriteFightCorvantisWake::kCaptionEndTag), nullptr);
    // The caption should end at 2.436 + 1.2 = 3.636 s, so 3.6 and 3.7 enclose that moment.
    until(3.6f);
    EXPECT_TRUE(wake->isCaptionShowing()) << "1.2 s from 2.436 s";
    until(3.7f);
    EXPECT_FALSE(wake->isCaptionShowing()) << "1.2 s on the game UI layer";
    EXPECT_EQ(hero->getPauseCount(), 0);
}

TEST_F(CorvantisTest, AnInterruptEndsTheStrikesTheVanishingAndTheCaption) {
    // 0.5 s lies between the first and second strikes; 2.5 s lies between the sixth and seventh,
    // with the caption up and the battle paused.
    const float interruptAt[] = {0.5f, 2.5f};
    for (float at : interruptAt) {
        lua_CRVSpriteAI* hero = spawn("corvantis", "cor", 500, 100, 1);
        auto* enemy = dynamic_cast<StatusLogRole*>(spawn("logged", "hp100000", 530, 100, -1));
        const float moment = wakeToFirstFrame(hero, {hero, enemy});
        auto* wake = fightAs<CRVSpriteFightCorvantisWake>(hero);
        runFrames({hero, enemy}, 1 / 60.0f, 600, [&] { return hero->getUnitClock() - moment < at; });
        const size_t struck = enemy->hits.size();
        wake->interrupt();
        EXPECT_TRUE(hero->isVisible()) << at;
        EXPECT_TRUE(hero->getDetectable()) << at;
        EXPECT_FALSE(wake->isCaptionShowing()) << at;
        EXPECT_EQ(hero->getPauseCount(), 0) << at;
        EXPECT_EQ(m_pHud->getActionByTag(CRVSpriteFightCorvantisWake::kCaptionEndTag), nullptr) << at;
        // Even from 0.5 s, three more seconds pass the last strike's time of 2.564 s, so any
        // strike left scheduled would raise the count.
        runFor({hero, enemy}, 3.0f);
        EXPECT_EQ(enemy->hits.size(), struck) << at;
        leaveAll({hero, enemy});
    }
}

TEST_F(CorvantisTest, TheHeroGoesBackToThePoolOutOfHisCaptionAndStrikesAgain) {
    lua_CRVSpriteAI* hero = spawn("corvantis", "cor", 500, 100, 1);
    auto* enemy = dynamic_cast<StatusLogRole*>(spawn("logged", "hp100000", 530, 100, -1));
    const float moment = wakeToFirstFrame(hero, {hero, enemy});
    auto* wake = fightAs<CRVSpriteFightCorvantisWake>(hero);
    runFrames({hero, enemy}, 1 / 60.0f, 600, [&] { return hero->getUnitClock() - moment < 2.5f; });
    ASSERT_TRUE(wake->isCaptionShowing());
    // The pool must hand back the same object, otherwise the checks on hero and wake below would
    // say nothing about the reset.
    ASSERT_EQ(recycle(hero, "corvantis", "cor"), hero);
    EXPECT_FALSE(wake->isCaptionShowing());
    EXPECT_EQ(hero->getPauseCount(), 0);
    EXPECT_EQ(m_pHud->getActionByTag(CRVSpriteFightCorvantisWake::kCaptionEndTag), nullptr);
    EXPECT_TRUE(hero->isVisible());
    EXPECT_TRUE(hero->getDetectable());
    const size_t struck = enemy->hits.size();
    wakeToFirstFrame(hero, {hero, enemy});
    // The first strike comes 0.406 s after the new attack frame, so half a second holds exactly
    // that one.
    runFor({hero, enemy}, 0.5f);
    EXPECT_GT(enemy->hits.size(), struck) << "its new life strikes";
}

} // namespace

} // namespace engine::test
