// Grendamor: a weapon dropped at one of the targets drawn at random, half
// as much damage again on paralysed targets, and a wake whose hit comes
// "fDelayTime" after its moment unless an interrupt comes first.
#include "MotionTestSupport.h"
#include "SupportWakeFixture.h"

#include "src/battle/heroes/CRVSpriteFightGrendamor.h"
#include "src/battle/units/CRVSpriteCatchClasses.h"
#include "src/battle/units/CRVSpriteTargetManager.h"

#include <gtest/gtest.h>

namespace engine::test {

namespace {

// A soldier under Paralysing (status 4).
class ParalysedRole : public lua_CRVSpriteRole {
public:
    // The name given here is the one under which SetUp registers createDynamicClass and which
    // "sClass" of "paralysed" asks for, so all three must stay the same.
    VEK2_DYNAMIC_CLASS(ParalysedRole)
    engine::Object* copyWithZone(engine::CopyZone* zone) override { return copyRoleAs<ParalysedRole>(zone); }
    // Kind 4 is answered without any status having been put on the unit, so it counts as paralysed
    // from its spawn and for good; other kinds go to the base class.
    bool hasStatus(int kind) const override { return kind == 4 || lua_CRVSpriteRole::hasStatus(kind); }
};
// SetUp adds this array and TearDown removes the same one, so it has to outlive each test.
const CRVSpriteCatchClasses::Row kParalysed[] = {VEK2_POOL_CLASS_ROW(ParalysedRole)};

// The hero reaches his modules by name: "sFight" leads to g_fight, whose "sWeaponFight" is the
// unit rock with its own rock_fight, and "lsAdapt" leads through g_adapt to g_wake. A renamed item
// has to be renamed wherever it is referred to.
const char* const kUnits = R"({"g":{
    "grendamor":{"sClass":"CRVSpriteHero","sCustomArm":"hero","sEye":"eye","nType":1,"sFight":"g_fight",
                 "lsAdapt":["g_adapt"]},
    "g_fight":{"sClass":"CRVSpriteFightGrendamor","sWeaponFight":"rock"},
    "g_adapt":{"nAdaptType":2,"sFight":"g_wake"},
    "g_wake":{"sClass":"CRVSpriteFightGrendamorWake","fDelayTime":0.5,"nAttackType":6,"fAttackFrameWake":3.0},
    "rock":{"sCustomArm":"hero","sEye":"eye","nType":4,"sFight":"rock_fight"},
    "rock_fight":{"sClass":"CRVSpriteFightGrendamorWeapon"},
    "soldier":{"sClass":"lua_CRVSpriteRole","sCustomArm":"hero","sEye":"eye","nType":1},
    "paralysed":{"sClass":"ParalysedRole","sCustomArm":"hero","sEye":"eye","nType":1},
    "eye":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";
// Equal MinAp and MaxAp leave the damage no spread, so the wake's hit can be checked as exactly
// 101.
const char* const kServer = R"({"g":{
    "grendamor1":{"HP":1000,"MinAp":101,"MaxAp":101},
    "hp1000":{"HP":1000}
}})";

class GrendamorTest : public SupportWakeTest {
protected:
    void SetUp() override {
        SupportWakeTest::SetUp();
        DynamicClassFactory::share()->reg("ParalysedRole", &ParalysedRole::createDynamicClass);
        CRVSpriteCatchClasses::add(kParalysed);
        loadConfig(kUnits, kServer);
    }
    void TearDown() override {
        SupportWakeTest::TearDown();
        CRVSpriteCatchClasses::remove(kParalysed);
    }
};

TEST_F(GrendamorTest, TheWeaponDropsAtATargetDrawnFromTheBattleGenerator) {
    lua_CRVSpriteAI* hero = spawn("grendamor", "grendamor1", 500, 100, 1);
    auto* fight = fightAs<CRVSpriteFightGrendamor>(hero);
    ASSERT_NE(fight, nullptr);
    CRVSpriteFightParam none;
    // Both refusals come before any soldier is spawned: first the module has no list at all, then
    // it has one without entries.
    EXPECT_EQ(fight->createWeapon(engine::Point(500, 100), none, ""), nullptr) << "no target list";
    fight->setSpriteTarget(CRVSpriteTargetManager::share()->get());
    EXPECT_EQ(fight->createWeapon(engine::Point(500, 100), none, ""), nullptr) << "an empty one";
    lua_CRVSpriteAI* targets[] = {spawn("soldier", "hp1000", 600, 100, -1),
                                  spawn("soldier", "hp1000", 700, 120, -1),
                                  spawn("soldier", "hp1000", 800, 140, -1)};
    // The units go in by array order, so that an index drawn for the list means the same unit in
    // targets.
    CRVSpriteTargetList* list = CRVSpriteTargetManager::share()->get();
    for (lua_CRVSpriteAI* t : targets)
        list->add(t);
    fight->setSpriteTarget(list);
    for (uint32_t s : {1u, 2u, 3u, 12345u}) {
        // nextBattleRandom advances the seed it is given, so the prediction works on a copy.
        // Seeding the battle generator with the untouched s then makes createWeapon draw the same
        // first number, and that number modulo 3 must be the index it uses. An extra draw before
        // the choice would break this test.
        uint32_t next = s;
        lua_CRVSpriteAI* chosen = targets[nextBattleRandom(next) % 3];
        setSeed(s);
        CRVSpriteFightParam param;
        lua_CRVSpriteAI* rock = fight->createWeapon(engine::Point(500, 100), param, "");
        ASSERT_NE(rock, nullptr) << s;
        EXPECT_EQ(rock->getPosition(), chosen->getPlugInPositionInNode(2, m_pMap)) << s;
        EXPECT_NE(rock->getPosition(), chosen->getPosition()) << "its plug-in point 2, not its feet";
    }
}

TEST_F(GrendamorTest, ParalysedTargetsTakeHalfAsMuchAgain) {
    lua_CRVSpriteAI* rock = spawn("rock", "", 500, 100, 1);
    auto* fight = dynamic_cast<CRVSpriteFightGrendamorWeapon*>(rock->getFightModule());
    ASSERT_NE(fight, nullptr);
    struct Case {
        const char* unit;
        // Half as much again drops the fraction: 101 becomes 151.5 and takes 151, 3 becomes 4.5
        // and takes 4. The soldier rows show that the same attacks pass unchanged without the
        // status.
        int attack, taken;
    } cases[] = {{"soldier", 101, 101}, {"paralysed", 101, 151}, {"paralysed", 3, 4}, {"soldier", 3, 3}};
    for (const Case& c : cases) {
        // Each case gets a new target at 1000 HP, so what is missing afterwards is this one hit.
        lua_CRVSpriteAI* target = spawn(c.unit, "hp1000", 520, 100, -1);
        CRVSpriteFightParam hit;
        hit.m_pTarget = target;
        hit.m_pAttacker = rock;
        // With both ends of the range equal, the hit does not depend on a random draw.
        hit.m_nMinAttack = hit.m_nMaxAttack = c.attack;
        fight->targetAcceptFight(target, hit);
        EXPECT_EQ(1000 - target->getHP(), c.taken) << c.unit << " " << c.attack;
        target->onDeadFadeOutFinish();
    }
}

TEST_F(GrendamorTest, TheWakesHitComesHalfASecondLateAndAnInterruptCancelsIt) {
    struct Case {
        bool interrupted;
        int hp; // the enemy's after a second
    } cases[] = {{false, 1000 - 101}, {true, 1000}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* hero = spawn("grendamor", "grendamor1", 500, 100, 1);
        lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
        ASSERT_TRUE(wakeAndFight(hero));
        auto* wake = fightAs<CRVSpriteFightGrendamorWake>(hero);
        ASSERT_NE(wake, nullptr);
        // The probe keeps the run going while it returns true, so this stops at the first frame in
        // which the delayed hit is waiting on the hero, or after 60 frames.
        runFrames({hero, enemy}, 1 / 60.0f, 60,
                  [&] { return !hero->getActionByTag(CRVSpriteFightGrendamorWake::kDelayTag); });
        // Tells a hit that is really pending from a run that merely used up its frames; without it
        // the interrupted case could pass with no hit ever started.
        ASSERT_NE(hero->getActionByTag(CRVSpriteFightGrendamorWake::kDelayTag), nullptr);
        // The delay is timed on the hero's own clock from the frame in which the pending action
        // was found.
        const float moment = hero->getUnitClock();
        if (c.interrupted) wake->interrupt();
        // Stops at about 0.45 s, some three frames short of the 0.5 s in "fDelayTime", to leave
        // room for frame rounding.
        runFrames({hero, enemy}, 1 / 60.0f, 60, [&] { return hero->getUnitClock() - moment < 0.45f; });
        EXPECT_EQ(enemy->getHP(), 1000) << "not before half a second";
        // Another second carries the clock well past the half second, so a hit still pending must
        // have landed by now, leaving 899 HP.
        runFrames({hero, enemy}, 1 / 60.0f, 60);
        EXPECT_EQ(enemy->getHP(), c.hp) << c.interrupted;
        hero->onDeadFadeOutFinish();
        enemy->onDeadFadeOutFinish();
        endFrame();
    }
}

TEST_F(GrendamorTest, APendingHitDoesNotFollowTheHeroIntoThePool) {
    lua_CRVSpriteAI* hero = spawn("grendamor", "grendamor1", 500, 100, 1);
    lua_CRVSpriteAI* enemy = spawn("soldier", "hp1000", 530, 100, -1);
    ASSERT_TRUE(wakeAndFight(hero));
    runFrames({hero, enemy}, 1 / 60.0f, 60,
              [&] { return !hero->getActionByTag(CRVSpriteFightGrendamorWake::kDelayTag); });
    lua_CRVSpriteAI* again = recycle(hero, "grendamor", "grendamor1");
    // The pool has to hand back the very same object, or the checks below would look at a unit
    // that never had a hit pending.
    ASSERT_EQ(again, hero);
    EXPECT_EQ(hero->getActionByTag(CRVSpriteFightGrendamorWake::kDelayTag), nullptr);
    // One second is twice the delay, enough for a surviving hit to show on the enemy.
    runFrames({hero, enemy}, 1 / 60.0f, 60);
    EXPECT_EQ(enemy->getHP(), 1000);
}

} // namespace

} // namespace engine::test
