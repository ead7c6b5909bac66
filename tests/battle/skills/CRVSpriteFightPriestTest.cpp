// The priest and its projectiles on a map of 100 x 50 pixel tiles: the
// hit counts its kind shares (at most six hits of a unit between two wakes
// of its corps, emptied once per wake), the heal of its mates and the hurt
// of its foes, the bounces of the projectile, the weakening plain
// projectile and the durability of projectile attacks, and a thrown
// projectile from the pool that heals a mate, hurts a foe and dies.
#include "FieldBattleFixture.h"

#include "engine/base/Integer.h"
#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVNotificationCenter.h"
#include "src/battle/field/CRVNotificationNames.h"
#include "src/battle/skills/CRVSpriteBrainPriestWeapon.h"
#include "src/battle/skills/CRVSpriteFightPriestWeapon.h"
#include "src/battle/skills/CRVSpriteFightPriestWeaponNormal.h"
#include "src/battle/skills/CRVSpriteFightWeaponAI.h"
#include "src/battle/units/CRVSpriteCatch.h"
#include "src/battle/units/CRVSpriteRolePriest.h"
#include "src/battle/units/CRVSpriteWeapon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Point;
using engine::test::TargetDummy;

const char* const kUnits = R"({"g":{
    "priest":{"sClass":"CRVSpriteRolePriest","sCustomArm":"unit","sEye":"eye_foe","sFight":"priest_throw",
              "nType":1},
    "priest_throw":{"sClass":"CRVSpriteFightAI","sWeaponFight":"priest_ball"},
    "priest_ball":{"sClass":"CRVSpriteWeapon","sCustomArm":"unit","sEye":"eye_foe","sFight":"ball_fight",
                   "sBrain":"ball_brain","nType":4},
    "ball_fight":{"sClass":"CRVSpriteFightPriestWeapon","ptSpeed":"{2,2}"},
    "ball_brain":{"sClass":"CRVSpriteBrainPriestWeapon"},
    "ball":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"ball_fight","nType":4},
    "ball_low":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"ball_low_fight","nType":4},
    "ball_low_fight":{"sClass":"CRVSpriteFightPriestWeapon","ptSpeed":"{2,1.5}"},
    "ball_mid":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"ball_mid_fight","nType":4},
    "ball_mid_fight":{"sClass":"CRVSpriteFightPriestWeapon","ptSpeed":"{2,2}"},
    "ball_high":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"ball_high_fight","nType":4},
    "ball_high_fight":{"sClass":"CRVSpriteFightPriestWeapon","ptSpeed":"{2,40}"},
    "note":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"note_fight","nType":4},
    "note_fight":{"sClass":"CRVSpriteFightPriestWeaponNormal"},
    "shot0":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"shot0_fight","nType":4},
    "shot0_fight":{"sClass":"CRVSpriteFightWeaponAI","nDurability":0},
    "shot1":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"shot1_fight","nType":4},
    "shot1_fight":{"sClass":"CRVSpriteFightWeaponAI"},
    "shot2":{"sCustomArm":"unit","sEye":"eye_foe","sFight":"shot2_fight","nType":4},
    "shot2_fight":{"sClass":"CRVSpriteFightWeaponAI","nDurability":2,"bAttackSame":true},
    "dummy":{"sCustomArm":"unit","sEye":"eye_foe","nType":1},
    "eye_foe":{"nType":2,"nTypeMask":2,"nLayerMask":1}
}})";

const char* const kServer = R"({"g":{
    "kind7":{"MinAp":10,"MaxAp":20,"ArmyBaseType":7},
    "kind9":{"MinAp":10,"MaxAp":20,"ArmyBaseType":9},
    "plain":{"MinAp":10,"MaxAp":20},
    "doubled":{"MinAp":10,"MaxAp":20,"InjuryRates":2}
}})";

class SpriteFightPriestTest : public engine::test::FieldBattleTest {
protected:
    void SetUp() override {
        FieldBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
        CRVSpriteRolePriest::clearTargetHitMap();
    }
    void TearDown() override {
        FieldBattleTest::TearDown();
        CRVSpriteRolePriest::clearTargetHitMap();
    }
    static void wake(const char* when, int baseType) {
        CRVNotificationCenter::sharedNotificationCenter()->postNotification(
            when, engine::Integer::create(baseType));
    }
    // A projectile of its owner at (x, y).
    template <class Fight>
    Fight* projectile(const char* name, lua_CRVSpriteAI* owner, float x, float y,
                      const char* server = "plain") {
        auto* weapon = placeAs<CRVSpriteWeapon>(name, x, y, owner->getOffensive());
        weapon->recoverFromServer(server);
        weapon->setHost(owner);
        return dynamic_cast<Fight*>(weapon->getFightModule());
    }
};

TEST_F(SpriteFightPriestTest, TheFirstPriestOfTheWakingKindEmptiesTheCountsOncePerWake) {
    auto* first = placeAs<CRVSpriteRolePriest>("priest", 300, 100, 1);
    auto* second = placeAs<CRVSpriteRolePriest>("priest", 400, 100, 1);
    first->recoverFromServer("kind7");
    second->recoverFromServer("kind7");
    struct Step {
        const char* what;
        int baseType;
        bool hitsLeft;    // the counts survive the step
        bool clearedFlag; // after the step
    } steps[] = {
        {notification::CallCorpsWakeBefore, 9, true, false}, // another kind wakes
        {notification::CallCorpsWakeBefore, 7, false, true}, // the first clears, the second finds it done
        {notification::CallCorpsWakeBefore, 7, true, true},  // the same wake: not again
        {notification::CallCorpsWakeBehind, 9, true, true},  // another kind's end
        {notification::CallCorpsWakeBehind, 7, true, false}, // its own end
        {notification::CallCorpsWakeBefore, 7, false, true}, // the next wake clears again
    };
    for (const Step& s : steps) {
        CRVSpriteRolePriest::addTargetHit(42);
        wake(s.what, s.baseType);
        EXPECT_EQ(CRVSpriteRolePriest::getTargetHits(42) > 0, s.hitsLeft) << s.what << " " << s.baseType;
        EXPECT_EQ(CRVSpriteRolePriest::isTargetMapCleared(), s.clearedFlag) << s.what << " " << s.baseType;
    }
    wake(notification::CallCorpsWakeBehind, 7);
    // Recycled priests watch no more.
    first->reset();
    second->reset();
    CRVSpriteRolePriest::addTargetHit(42);
    wake(notification::CallCorpsWakeBefore, 7);
    EXPECT_EQ(CRVSpriteRolePriest::getTargetHits(42), 1);
    EXPECT_FALSE(CRVSpriteRolePriest::isTargetMapCleared());
}

TEST_F(SpriteFightPriestTest, ThePoolMakesPriestsThatWatchTheWakesFromTheirRecover) {
    lua_CRVSpriteAI* unit = CRVSpriteCatch::share()->getSprite("priest", "kind7", 1, true);
    auto* priest = dynamic_cast<CRVSpriteRolePriest*>(unit);
    ASSERT_NE(priest, nullptr);
    EXPECT_EQ(priest->getArmyBaseType(), 7);
    CRVSpriteRolePriest::addTargetHit(5);
    wake(notification::CallCorpsWakeBefore, 7);
    EXPECT_EQ(CRVSpriteRolePriest::getTargetHits(5), 0);
    CRVSpriteCatch::share()->giveBack(priest);
}

TEST_F(SpriteFightPriestTest, TheCountsAreKeptByUnitIdBoundedAndEmptiedForEveryBattle) {
    // A unit the pool recycles comes back with a new id and a clean count.
    auto* foe = placeAs<TargetDummy>("dummy", 600, 100, -1);
    const int64_t before = foe->getUnitID();
    CRVSpriteRolePriest::addTargetHit(before);
    foe->leaveBattle();
    EXPECT_NE(foe->getUnitID(), before);
    EXPECT_EQ(CRVSpriteRolePriest::getTargetHits(foe->getUnitID()), 0);
    // Beyond the bound the lowest ids go first.
    const int64_t many = static_cast<int64_t>(CRVSpriteRolePriest::kMaxCountedTargets) + 10;
    for (int64_t id = 1000; id < 1000 + many; ++id)
        CRVSpriteRolePriest::addTargetHit(id);
    EXPECT_EQ(CRVSpriteRolePriest::getCountedTargets(), CRVSpriteRolePriest::kMaxCountedTargets);
    EXPECT_EQ(CRVSpriteRolePriest::getTargetHits(1000), 0);
    EXPECT_EQ(CRVSpriteRolePriest::getTargetHits(1000 + many - 1), 1);
    // Every battle starts and ends without counts, and with no wake in
    // progress.
    auto* priest = placeAs<CRVSpriteRolePriest>("priest", 300, 100, 1);
    priest->recoverFromServer("kind7");
    CRVBattleUnitServices* services = CRVBattleUnitServices::shared();
    for (void (*step)(CRVBattleUnitServices*) :
         {+[](CRVBattleUnitServices* s) { s->initUnitServices(nullptr); },
          +[](CRVBattleUnitServices* s) { s->cleanSpritePools(); }}) {
        wake(notification::CallCorpsWakeBefore, 7);
        CRVSpriteRolePriest::addTargetHit(7);
        step(services);
        EXPECT_EQ(CRVSpriteRolePriest::getCountedTargets(), 0u);
        EXPECT_FALSE(CRVSpriteRolePriest::isTargetMapCleared());
    }
}

TEST_F(SpriteFightPriestTest, TheSeventhHitOfAUnitIsRefusedUntilThePriestsCorpsWakesAgain) {
    auto* priest = placeAs<CRVSpriteRolePriest>("priest", 300, 100, 1);
    priest->recoverFromServer("kind7");
    auto* foe = placeAs<TargetDummy>("dummy", 600, 100, -1);
    auto* ball = projectile<CRVSpriteFightPriestWeapon>("ball", priest, 600, 100);
    ASSERT_NE(ball, nullptr);
    for (int hit = 1; hit <= 6; ++hit) {
        ASSERT_TRUE(ball->enableFight()) << hit;
        EXPECT_EQ(ball->getLastTargetID(), foe->getUnitID());
        ball->onRealFight();
        EXPECT_EQ(CRVSpriteRolePriest::getTargetHits(foe->getUnitID()), hit);
    }
    EXPECT_FALSE(ball->enableFight());
    EXPECT_EQ(foe->seen.size(), 6u);
    wake(notification::CallCorpsWakeBefore, 7);
    wake(notification::CallCorpsWakeBehind, 7);
    EXPECT_TRUE(ball->enableFight());
}

TEST_F(SpriteFightPriestTest, MatesAreHealedByThirtyPercentWhateverTheRateAndFoesHurtByAThird) {
    auto* priest = placeAs<CRVSpriteRolePriest>("priest", 300, 100, 1);
    struct Case {
        int side;
        const char* server;
        int minAttack, maxAttack;
        bool treatment;
    } cases[] = {
        {1, "plain", -3, -6, true},   // 30 % of 10 .. 20, negated
        {1, "doubled", -1, -3, true}, // undone by the rate 2 the hit applies again
        {-1, "plain", 3, 6, false},   // a third
        {-1, "doubled", 3, 6, false}, // the rate plays no part
    };
    for (const Case& c : cases) {
        auto* target = placeAs<TargetDummy>("dummy", 600, 100, c.side);
        auto* ball = projectile<CRVSpriteFightPriestWeapon>("ball", priest, 600, 100, c.server);
        ball->attackTargetDefault(target);
        ASSERT_EQ(target->seen.size(), 1u) << c.side << " " << c.server;
        const engine::test::SeenHit& hit = target->seen[0];
        EXPECT_EQ(hit.minAttack, c.minAttack) << c.side << " " << c.server;
        EXPECT_EQ(hit.maxAttack, c.maxAttack) << c.side << " " << c.server;
        EXPECT_EQ(hit.treatment, c.treatment) << c.side << " " << c.server;
        EXPECT_EQ(hit.attackDamage, !c.treatment) << c.side << " " << c.server;
        EXPECT_EQ(CRVSpriteRolePriest::getTargetHits(target->getUnitID()), 1);
        discard(target);
        discard(ball->getUnit());
    }
}

TEST_F(SpriteFightPriestTest, TheProjectileStopsAtTheThirdLandingAtTheLatest) {
    auto* priest = placeAs<CRVSpriteRolePriest>("priest", 300, 100, 1);
    struct Case {
        const char* ball;
        int side;    // the way the priest faces
        int bounces; // landings until it stops: up 1.5, 2 and 40 tiles a second
    } cases[] = {
        {"ball_low", 1, 1},  // 1.5 x 0.618 is below 1 tile a second
        {"ball_mid", 1, 2},  // 2 x 0.618 x 0.618 is
        {"ball_high", 1, 3}, // still fast, stopped by the count
        {"ball_mid", -1, 2},
    };
    for (const Case& c : cases) {
        priest->turnDirection(c.side);
        // Thrown from the ground, it lands as fast as it rose.
        auto* ball =
            projectile<CRVSpriteFightPriestWeapon>(c.ball, priest, 500, CRVSpriteFightPriestWeapon::kGround);
        ASSERT_NE(ball, nullptr) << c.ball;
        ball->updateBouncing();
        EXPECT_FLOAT_EQ(ball->getVelocity().x, 200.0f * static_cast<float>(c.side)) << c.ball;
        lua_CRVSpriteAI* unit = ball->getUnit();
        int frames = 0;
        while (ball->isBouncing() && frames++ < 60000)
            ball->update(1 / 600.0f);
        EXPECT_FALSE(ball->isBouncing()) << c.ball;
        EXPECT_EQ(ball->getBounceCount(), c.bounces) << c.ball << " " << c.side;
        EXPECT_FLOAT_EQ(unit->getPosition().y, CRVSpriteFightPriestWeapon::kGround) << c.ball;
        EXPECT_EQ(unit->getPosition().x > 500, c.side > 0) << c.ball;
        discard(unit);
    }
}

TEST_F(SpriteFightPriestTest, ThePlainProjectileWeakensByEveryHitDownToAFifth) {
    auto* priest = placeAs<CRVSpriteRolePriest>("priest", 300, 100, 1);
    auto* foe = placeAs<TargetDummy>("dummy", 600, 100, -1);
    auto* note = projectile<CRVSpriteFightPriestWeaponNormal>("note", priest, 600, 100);
    ASSERT_NE(note, nullptr);
    note->reset();
    // The bonus each hit was made with: 1 less 0.07 a hit before, at least 0.2.
    const float expected[] = {1.0f,  0.93f, 0.86f, 0.79f, 0.72f, 0.65f, 0.58f,
                              0.51f, 0.44f, 0.37f, 0.30f, 0.23f, 0.2f,  0.2f};
    for (std::size_t i = 0; i < std::size(expected); ++i)
        note->attackTargetDefault(foe);
    ASSERT_EQ(foe->seen.size(), std::size(expected));
    for (std::size_t i = 0; i < foe->seen.size(); ++i)
        EXPECT_NEAR(foe->seen[i].bonus, expected[i], 1e-5f) << i;
    EXPECT_EQ(note->getHitsTaken(), 14);
    note->reset();
    EXPECT_FLOAT_EQ(note->getDamageBonus(), 1.0f);
    EXPECT_EQ(note->getHitsTaken(), 0);
}

TEST_F(SpriteFightPriestTest, AProjectileAttackHitsEachUnitOnceUntilItsDurabilityIsUsedUp) {
    auto* owner = placeAs<CRVSpriteRolePriest>("priest", 300, 100, 1);
    struct Case {
        const char* shot;
        std::size_t hits; // of three foes under it
        bool fighting;    // still, after the frames
    } cases[] = {
        {"shot0", 3, true},  // 0: never used up
        {"shot1", 1, false}, // the default 1: done after the first
        {"shot2", 2, false}, // 2
    };
    for (const Case& c : cases) {
        std::vector<TargetDummy*> foes;
        for (int i = 0; i < 3; ++i)
            foes.push_back(placeAs<TargetDummy>("dummy", 600 + 5 * static_cast<float>(i), 100, -1));
        auto* shot = projectile<CRVSpriteFightWeaponAI>(c.shot, owner, 600, 100);
        ASSERT_NE(shot, nullptr) << c.shot;
        lua_CRVSpriteAI* unit = shot->getUnit();
        ASSERT_TRUE(unit->fight()) << c.shot;
        unit->enableFightBehaviorTree(true);
        runFrames({unit}, 1 / 60.0f, 120);
        std::size_t hits = 0;
        for (TargetDummy* foe : foes) {
            EXPECT_LE(foe->seen.size(), 1u) << c.shot;
            hits += foe->seen.size();
            discard(foe);
        }
        EXPECT_EQ(hits, c.hits) << c.shot;
        EXPECT_EQ(shot->getHitsMade(), static_cast<int>(c.hits)) << c.shot;
        EXPECT_EQ(shot->isFighting(), c.fighting) << c.shot;
        discard(unit);
    }
}

// The whole road: the priest's attack spawns the projectile from the pool,
// whose brain plays its birth and starts its attack; it bounces along,
// heals and hurts the units it meets, and dies once its bounces are over.
TEST_F(SpriteFightPriestTest, AThrownProjectileHealsItsPriestHurtsTheFoeItFallsOnAndDies) {
    engine::test::ScreenOf screen(2000, 500);
    auto* priest = placeAs<CRVSpriteRolePriest>("priest", 500, 100, 1);
    priest->recoverFromServer("kind7");
    priest->turnDirection(1);
    // Thrown from the priest, the projectile touches the priest first (its
    // own side: healed) and turns back, away from the foe the priest aims
    // at, to fall onto the foe behind.
    placeAs<TargetDummy>("dummy", 540, 100, -1);
    auto* foe = placeAs<TargetDummy>("dummy", 340, 0, -1);
    ASSERT_TRUE(priest->fight());
    priest->enableFightBehaviorTree(true);
    engine::RefPtr<CRVSpriteWeapon> ball;
    engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
    const float dt = 1 / 60.0f;
    for (int frame = 0; frame < 1200 && !(ball && ball->getDead()); ++frame) {
        runFrames({priest}, dt, 1);
        if (!ball)
            for (engine::Node* child : m_pMap->getChildren())
                if (auto* found = dynamic_cast<CRVSpriteWeapon*>(child)) ball = found;
        if (!ball) continue;
        actions->resumeTarget(ball.get());
        ball->update(dt);
        for (CRVSpriteModule* module :
             {static_cast<CRVSpriteModule*>(ball->getFightModule()), ball->getBrainModule()})
            if (module) module->update(dt);
    }
    ASSERT_TRUE(ball);
    EXPECT_TRUE(ball->getDead());
    // Back and forth between the two while it bounces.
    EXPECT_GE(CRVSpriteRolePriest::getTargetHits(priest->getUnitID()), 1);
    ASSERT_FALSE(foe->seen.empty());
    for (const engine::test::SeenHit& hit : foe->seen) {
        EXPECT_FALSE(hit.treatment);
        EXPECT_EQ(hit.attacker, ball.get());
    }
    EXPECT_EQ(CRVSpriteRolePriest::getTargetHits(foe->getUnitID()), static_cast<int>(foe->seen.size()));
}

} // namespace
