// Ruskelmoor: "Fight" drops the weapon on a target drawn from the battle
// generator; "Fight2" teleports the hero onto a drawn target 10/78 s after
// its moment, strikes around wherever he stands at 65, 75, 80, 100, 115,
// 120 and 135 seventy-eighths of a second under an effect added at 35/78,
// and brings him back at 125/78; an interrupt or the pool ends it.
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightRuskelmoor.h"
#include "src/battle/units/CRVSpriteTargetManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace engine::test {

namespace {

// "Fight" of 10 frames and a long "Fight2" (2 s), so that the strikes all
// fall within the action; "ruskfight" has only "Fight".
const std::string kRuskArmature = bodyArmature("rusk") + "bone PlugIn_2_body body y=10\n" +
                                  movementLines({{"Born", 2, false},
                                                 {"Standby", 10, true},
                                                 {"Fight", 10, false},
                                                 {"Fight2", 60, false},
                                                 {"Death", 4, false}});
// Without a "Fight2" movement an attack started through the tree has only "Fight" to play, which
// keeps the test of the thrown weapon free of any choice between the two.
const std::string kRuskFightArmature =
    bodyArmature("ruskfight") +
    movementLines({{"Born", 2, false}, {"Standby", 10, true}, {"Fight", 10, false}});

// The expand values reach one unit to each side of the hero. That takes in a soldier 60 away but
// not one 300 away, and the strike tests place their units by it.
const char* const kUnits = R"({"g":{
    "ruskelmoor":{"sClass":"CRVSpriteHero","sCustomArm":"rusk","sEye":"eye","nType":1,"sFight":"r_fight"},
    "ruskfighter":{"sClass":"CRVSpriteHero","sCustomArm":"ruskfight","sEye":"eye","nType":1,"sFight":"r_fight"},
    "r_fight":{"sClass":"CRVSpriteFightRuskelmoor","sWeaponFight":"r_rock","nAttackType":5,
               "fAttackFrameFight":3.0,"fAttackFrameFight2":3.0,
               "ptAttackExpandUnitLB":"{-1,-1}","ptAttackExpandUnitRT":"{1,1}"},
    "r_rock":{"sCustomArm":"unit","sEye":"eye","nType":4,"sFight":"r_rock_fight"},
    "r_rock_fight":{"sClass":"CRVSpriteFightOnceCollision"},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"unit","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// MinAp equals MaxAp, so a strike takes exactly 100 and the tests can read the number of strikes
// from the lost HP.
const char* const kServer = R"({"g":{
    "rusk1":{"HP":1000,"MinAp":100,"MaxAp":100},
    "hp1000":{"HP":1000}
}})";

constexpr float kDt = 1 / 60.0f;

class RuskelmoorTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        // The armature has to be written before a test spawns a "ruskelmoor", whose item names it.
        // "ruskfight" is written by the one test that needs it.
        writeResource(kRuskArmature, "rusk");
        loadConfig(kUnits, kServer);
    }
    // Counts only rocks still valid, so one that has ended or gone back to the pool drops out even
    // if it is still among the map's children.
    std::vector<lua_CRVSpriteAI*> rocks() const {
        std::vector<lua_CRVSpriteAI*> found;
        for (engine::Node* child : m_pMap->getChildren())
            if (auto* unit = dynamic_cast<lua_CRVSpriteAI*>(child);
                unit && unit->getName() == "r_rock" && unit->getValid())
                found.push_back(unit);
        return found;
    }
    // Frames until t seconds have passed since the start (frames so far
    // counted in elapsed).
    void runUntil(std::initializer_list<lua_CRVSpriteAI*> units, float t) {
        // The target is counted in whole frames from the start, so rounding does not add up over
        // many calls. For 5/78 s, 3.85 frames become 4; for 20/78 s, 15.4 become 16, and 12 more
        // are run. A time already reached runs nothing.
        const int target = static_cast<int>(std::ceil(t / kDt));
        if (target > m_nElapsed) runFrames(units, kDt, target - m_nElapsed);
        m_nElapsed = std::max(m_nElapsed, target);
    }
    // Belongs to one attack: a test that starts a second one has to set it back to 0, or the
    // frames already counted would be left out of the second run.
    int m_nElapsed = 0;
};

float at78(float n) {
    return n / 78.0f;
}

TEST_F(RuskelmoorTest, TheWeaponLandsOnADrawnTargetsGroundLineAndIsLetGoWhenTheActionEnds) {
    lua_CRVSpriteAI* hero = spawnOnGround("ruskelmoor", "rusk1", 500, 100, 1);
    auto* fight = fightAs<CRVSpriteFightRuskelmoor>(hero);
    ASSERT_NE(fight, nullptr);
    CRVSpriteFightParam none;
    // Both ways of having no target, no list at all and a list with nobody in it, must give null
    // instead of a draw from an empty range.
    EXPECT_EQ(fight->createWeapon(engine::Point(), none, ""), nullptr) << "no target list";
    fight->setSpriteTarget(listOf({}));
    EXPECT_EQ(fight->createWeapon(engine::Point(), none, ""), nullptr) << "an empty one";
    lua_CRVSpriteAI* targets[] = {spawnOnGround("soldier", "hp1000", 700, 100, -1),
                                  spawnOnGround("soldier", "hp1000", 800, 120, -1),
                                  spawnOnGround("soldier", "hp1000", 900, 140, -1)};
    // Standing above their ground lines.
    for (lua_CRVSpriteAI* t : targets)
        t->setPositionY(t->getGroundHeight() + 30);
    // Makes sure raising the soldiers did not raise their ground lines too; otherwise the landing
    // check could not tell the two heights apart.
    ASSERT_NE(targets[0]->getPositionY(), targets[0]->getGroundHeight());
    fight->setSpriteTarget(listOf({targets[0], targets[1], targets[2]}));
    for (uint32_t s : {1u, 2u, 3u, 12345u}) {
        uint32_t next = s;
        // Works out the draw ahead on a copy of the seed, then seeds the battle generator with the
        // same value. This holds only while createWeapon() takes its target from the first number
        // drawn, modulo the three targets.
        lua_CRVSpriteAI* chosen = targets[nextBattleRandom(next) % 3];
        setSeed(s);
        CRVSpriteFightParam hit;
        lua_CRVSpriteAI* rock = fight->createWeapon(engine::Point(), hit, "");
        ASSERT_NE(rock, nullptr) << s;
        EXPECT_EQ(rock->getPosition(), engine::Point(chosen->getPositionX(), chosen->getGroundHeight())) << s;
        EXPECT_EQ(fight->getWeapon(), rock);
        // Ends the rock while the fight still refers to it. getWeapon() has to notice that and
        // return null, since the pooled object may be handed out again for something else.
        rock->onDeadFadeOutFinish();
        EXPECT_EQ(fight->getWeapon(), nullptr) << "a weapon back in the pool reads as gone";
    }
    fight->changeSpriteAction(CRVSpriteFightRuskelmoor::kFight);
    fight->onRealFight();
    ASSERT_EQ(rocks().size(), 1u);
    lua_CRVSpriteAI* rock = rocks().front();
    EXPECT_EQ(fight->getWeapon(), rock);
    // The end of the action drops only the fight's hold on the rock. The rock itself stays valid
    // and carries on by itself, unlike after an interrupt.
    fight->endFightActionNotify(CRVSpriteFightRuskelmoor::kFight);
    EXPECT_EQ(fight->getWeapon(), nullptr);
    EXPECT_TRUE(rock->getValid()) << "let go, not ended";
}

TEST_F(RuskelmoorTest, AFightRunsThroughTheAttackTreeAndAnInterruptEndsItsWeapon) {
    writeResource(kRuskFightArmature, "ruskfight");
    struct Case {
        bool interrupted;
        bool weaponLives;
    } cases[] = {{false, true}, {true, false}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawnOnGround("ruskfighter", "rusk1", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawnOnGround("soldier", "hp1000", 530, 100, -1);
        auto* fight = fightAs<CRVSpriteFightRuskelmoor>(hero);
        ASSERT_NE(fight, nullptr);
        ASSERT_TRUE(hero->fight());
        hero->enableFightBehaviorTree(true);
        // Runs until the rock appears, so the interrupt below comes while the action is still
        // playing and the fight still holds its weapon.
        runFrames({hero, enemy}, kDt, 60, [&] { return rocks().empty(); });
        ASSERT_EQ(rocks().size(), 1u) << "thrown at the attack frame";
        lua_CRVSpriteAI* rock = rocks().front();
        EXPECT_EQ(fight->getFightAction(), CRVSpriteFightRuskelmoor::kFight);
        EXPECT_EQ(rock->getPosition(), engine::Point(enemy->getPositionX(), enemy->getGroundHeight()));
        ASSERT_EQ(fight->getWeapon(), rock);
        if (c.interrupted) hero->interrupt();
        // Without an interrupt the rock is simply still alive; with one it must be invalid at
        // once, before another frame runs.
        EXPECT_EQ(rock->getValid(), c.weaponLives) << c.interrupted;
        EXPECT_EQ(fight->getWeapon() != nullptr, !c.interrupted);
        runFrames({hero, enemy}, kDt, 60, [&] { return fight->isFighting(); });
        EXPECT_FALSE(fight->isFighting()) << "the attack ended";
        EXPECT_EQ(fight->getWeapon(), nullptr);
        // A rock that outlived its attack is still on the map and would be counted by rocks() in
        // the next case. The interrupted one has already ended and must not be ended twice.
        if (rock->getValid()) rock->onDeadFadeOutFinish();
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(RuskelmoorTest, Fight2TeleportsStrikesSevenTimesAndComesBack) {
    lua_CRVSpriteAI* hero = spawnOnGround("ruskelmoor", "rusk1", 500, 100, 1);
    // Stands 60 from the hero's starting place but is not on the target list, so he cannot be
    // drawn. He loses HP only from a strike made after the hero has come back.
    lua_CRVSpriteAI* near = spawnOnGround("soldier", "hp1000", 560, 100, -1);
    lua_CRVSpriteAI* targets[] = {spawnOnGround("soldier", "hp1000", 800, 100, -1),
                                  spawnOnGround("soldier", "hp1000", 1100, 100, -1)};
    auto* fight = fightAs<CRVSpriteFightRuskelmoor>(hero);
    ASSERT_NE(fight, nullptr);
    fight->setSpriteTarget(listOf({targets[0], targets[1]}));
    uint32_t next = 777;
    // The same look-ahead as for the weapon, here modulo two targets. The one not drawn stands 300
    // away from the chosen one, out of reach of the strikes, and must keep all its HP.
    const int drawn = nextBattleRandom(next) % 2;
    lua_CRVSpriteAI* chosen = targets[drawn];
    lua_CRVSpriteAI* other = targets[1 - drawn];
    setSeed(777);
    fight->changeSpriteAction(CRVSpriteFightRuskelmoor::kFight2);
    fight->onRealFight();
    // Times in 78ths of a second after the moment; the strikes hit 100 a
    // time around wherever the hero stands.
    struct Step {
        // Each time lies between two events of the attack. At 122.5 six strikes have fallen (65,
        // 75, 80, 100, 115, 120) with the hero away; at 130 he is back from 125 on; at 140 the
        // seventh, from 135, has hit the soldier near his start.
        float at;
        bool away;
        int chosenHits, nearHits;
        bool effect;
    } steps[] = {{5, false, 0, 0, false},    {20, true, 0, 0, false},    {40, true, 0, 0, true},
                 {60, true, 0, 0, true},     {70, true, 1, 0, true},     {77.5f, true, 2, 0, true},
                 {90, true, 3, 0, true},     {107.5f, true, 4, 0, true}, {117.5f, true, 5, 0, true},
                 {122.5f, true, 6, 0, true}, {130, false, 6, 0, true},   {140, false, 6, 1, true}};
    for (const Step& s : steps) {
        // Rounding up to whole frames can put the clock up to 1.3 seventy-eighths past the step's
        // time, so a new step needs at least that much room before the next event.
        runUntil({hero, near, targets[0], targets[1]}, at78(s.at));
        EXPECT_EQ(hero->isInAir(), s.away) << s.at;
        EXPECT_EQ(hero->getPosition(), s.away
                                           ? engine::Point(chosen->getPositionX(), chosen->getGroundHeight())
                                           : engine::Point(500, 100))
            << s.at;
        EXPECT_EQ(1000 - chosen->getHP(), 100 * s.chosenHits) << s.at;
        EXPECT_EQ(1000 - near->getHP(), 100 * s.nearHits) << s.at;
        EXPECT_EQ(other->getHP(), 1000) << s.at;
        // Counts what has been recorded as added, not what is still showing, so it stays at 1 from
        // 35/78 on.
        EXPECT_EQ(m_plugins.count("Ruskelmoor_Weapon2Eff", hero), s.effect ? 1 : 0) << s.at;
    }
    // Still the chosen target's ground point although the hero has returned, so the effect point
    // does not follow him back.
    EXPECT_EQ(fight->getEffectPoint(), engine::Point(chosen->getPositionX(), chosen->getGroundHeight()));
    ASSERT_EQ(m_plugins.added.size(), 1u);
    EXPECT_EQ(m_plugins.added[0].level, hero->getLevel()) << "at the hero's level";
    EXPECT_EQ(fight->getEffect(), m_plugins.added[0].effect.get()) << "kept while the action plays";
    // About 1.8 s of the 2 s action have passed by the last step; another second takes it safely
    // beyond its end.
    runFrames({hero, near}, kDt, 60);
    EXPECT_EQ(fight->getEffect(), nullptr) << "let go when the action ends";
}

TEST_F(RuskelmoorTest, TheEffectFallsOnTheEffectPointMirroredForAHeroFacingLeft) {
    for (int side : {1, -1}) {
        lua_CRVSpriteAI* hero = spawnOnGround("ruskelmoor", "rusk1", 1000, 100, side);
        lua_CRVSpriteAI* target = spawnOnGround("soldier", "hp1000", 1000 + 300 * side, 120, -side);
        auto* fight = fightAs<CRVSpriteFightRuskelmoor>(hero);
        ASSERT_NE(fight, nullptr);
        fight->setSpriteTarget(listOf({target}));
        // The steps are called by hand in the order the timed attack takes them: teleport, effect,
        // return. The effect is checked while the hero is away, so the return cannot hide a wrong
        // position.
        fight->fight2Move();
        fight->createWea2Eff();
        Lua_ArmSprite* effect = fight->getEffect();
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->getPosition(), engine::Point(target->getPositionX(), 120)) << side;
        // The sign of the horizontal scale carries the mirroring: positive for side 1, negative
        // for side -1.
        EXPECT_EQ(effect->getScaleX() > 0, side == 1) << side;
        fight->fight2Moveback();
        EXPECT_EQ(hero->getPosition(), engine::Point(1000, 100));
        EXPECT_FALSE(hero->isInAir());
        hero->onDeadFadeOutFinish();
        target->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(RuskelmoorTest, WithoutTargetsTheHeroStrikesAroundHimselfInPlace) {
    lua_CRVSpriteAI* hero = spawnOnGround("ruskelmoor", "rusk1", 500, 100, 1);
    lua_CRVSpriteAI* near = spawnOnGround("soldier", "hp1000", 560, 100, -1);
    auto* fight = fightAs<CRVSpriteFightRuskelmoor>(hero);
    ASSERT_NE(fight, nullptr);
    fight->setSpriteTarget(listOf({}));
    fight->changeSpriteAction(CRVSpriteFightRuskelmoor::kFight2);
    fight->onRealFight();
    // 60 lies between the teleport at 10 and the first strike at 65. Without a target the hero
    // still counts as in the air, but his position does not change.
    runUntil({hero, near}, at78(60));
    EXPECT_TRUE(hero->isInAir());
    EXPECT_EQ(hero->getPosition(), engine::Point(500, 100));
    runUntil({hero, near}, at78(140));
    // Seven strikes of 100 each, because the soldier 60 away is in reach the whole time. In the
    // teleport test only the last of them reaches him.
    EXPECT_EQ(1000 - near->getHP(), 700) << "all seven strikes where he stands";
    EXPECT_FALSE(hero->isInAir());
}

// An interrupt while away stops the strikes and ends the effect; the hero
// stays where he is, on the ground. Back in the pool, nothing of the attack
// is left.
TEST_F(RuskelmoorTest, AnInterruptOrThePoolEndsFight2) {
    enum class End { Interrupt, Pool };
    for (End end : {End::Interrupt, End::Pool}) {
        m_nElapsed = 0;
        lua_CRVSpriteAI* hero = spawnOnGround("ruskelmoor", "rusk1", 500, 100, 1);
        lua_CRVSpriteAI* target = spawnOnGround("soldier", "hp1000", 800, 100, -1);
        auto* fight = fightAs<CRVSpriteFightRuskelmoor>(hero);
        ASSERT_NE(fight, nullptr);
        fight->setSpriteTarget(listOf({target}));
        fight->changeSpriteAction(CRVSpriteFightRuskelmoor::kFight2);
        fight->onRealFight();
        // By 90 the strikes at 65, 75 and 80 have fallen, hence 300, and the hero is still away.
        // Four strikes and the return are pending and must be cancelled.
        runUntil({hero, target}, at78(90));
        ASSERT_EQ(1000 - target->getHP(), 300);
        Lua_ArmSprite* effect = fight->getEffect();
        ASSERT_NE(effect, nullptr);
        // The recorded plugin is placed on the map here.
        m_pMap->addChild(effect);
        if (end == End::Interrupt) {
            hero->interrupt();
            EXPECT_EQ(hero->getPosition(), engine::Point(800, 100)) << "stays where he is";
            EXPECT_EQ(effect->getParent(), nullptr) << "the effect ended at once";
        } else {
            // Getting the same object back matters, since the checks below look for leftovers on
            // that very hero and his fight module.
            ASSERT_EQ(recycle(hero, "ruskelmoor", "rusk1"), hero);
        }
        EXPECT_FALSE(hero->isInAir());
        // Strikes and teleport run under separate tags, so both have to be stopped: a strike left
        // over would still hit, a teleport left over would still move the hero.
        EXPECT_EQ(hero->getActionByTag(CRVSpriteFightRuskelmoor::kStrikeTag), nullptr);
        EXPECT_EQ(hero->getActionByTag(CRVSpriteFightRuskelmoor::kTeleportTag), nullptr);
        EXPECT_EQ(fight->getEffect(), nullptr);
        // 160 is past the last strike at 135, so any of the four that survived would have cost the
        // target HP by now.
        runUntil({hero, target}, at78(160));
        EXPECT_EQ(1000 - target->getHP(), 300) << "no strike after the end";
        hero->onDeadFadeOutFinish();
        target->onDeadFadeOutFinish();
        endFrame();
    }
}

} // namespace

} // namespace engine::test
