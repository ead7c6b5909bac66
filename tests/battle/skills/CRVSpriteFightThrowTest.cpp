// Thrown weapons: the landing point and its jitter, the flight's
// duration, the weapon turning along its flight, the hit on the way that
// stops a weapon which does not pass through, the throw that waits for its
// end, the miss of a target high in the air, and the cleaving blows.
#include "SkillsBattleFixture.h"

#include "engine/actions/ActionManager.h"
#include "engine/director/Director.h"
#include "src/battle/field/RVBattleRandom.h"
#include "src/battle/skills/CRVSpriteFightThrow.h"
#include "src/battle/skills/CRVSpriteFightThrowCleave.h"
#include "src/battle/units/CRVSpriteTargetList.h"
#include "src/battle/units/CRVSpriteWeapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using engine::Point;
using engine::test::SeenHit;
using engine::test::TargetDummy;

// Each weapon differs from "axe" in the key its test is about: "wild_axe" leaves out fPosFloat,
// "picky_axe" sets it to 0.5, "calm_axe" leaves out fVelocity, the spears add nAcross, and the
// blind pair look through an eye whose masks are both 0. A change to a shared item such as
// "fight_throw" or "eye_rect" therefore reaches several tests.
const char* const kUnits = R"({"g":{
    "thrower":{"sCustomArm":"unit","sEye":"eye_reach","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "axe":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_throw","nType":4},
    "lazy_axe":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_throw_lazy","nType":4},
    "spear":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_throw","nType":4,"nAcross":2},
    "blind_axe":{"sCustomArm":"unit","sEye":"eye_blind","sFight":"fight_throw","nType":4},
    "blind_spear":{"sCustomArm":"unit","sEye":"eye_blind","sFight":"fight_throw","nType":4,"nAcross":2},
    "picky_axe":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_throw_picky","nType":4},
    "calm_axe":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_throw_calm","nType":4},
    "cleaver":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_cleave","nType":4},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "eye_blind":{"nType":2,"nTypeMask":0,"nLayerMask":0},
    "eye_reach":{"nType":2,"nTypeMask":2,"nLayerMask":1,"ptConfrontDistance":"{0,3}"},
    "wild_axe":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"fight_throw_wild","nType":4},
    "fight_throw":{"sClass":"CRVSpriteFightThrow","fVelocity":10.0,"fPosFloat":0.05},
    "fight_throw_wild":{"sClass":"CRVSpriteFightThrow","fVelocity":10.0},
    "fight_throw_lazy":{"sClass":"CRVSpriteFightThrow","fVelocity":10.0,"bWaitThrowEnd":true,"fPosFloat":0.05},
    "fight_throw_picky":{"sClass":"CRVSpriteFightThrow","fVelocity":10.0,"nRandTarget":1,"fPosFloat":0.5},
    "fight_throw_calm":{"sClass":"CRVSpriteFightThrow","fPosFloat":0.05},
    "fight_cleave":{"sClass":"CRVSpriteFightThrowCleave","nCleaveCount":3,"fCleavepower":1.5}
}})";

const char* const kServer = R"({"g":{"strong":{"MinAp":5,"MaxAp":8}}})";

// The generator's formula: the draw that follows the current seed.
int nextDraw() {
    // The advanced seed stays in the local copy, so the generator still has this draw to give.
    // Unsigned arithmetic wraps at 32 bits, and the result is the 15 bits above the lowest 16:
    // seed 1 becomes 2745024, which gives a draw of 41.
    uint32_t seed = RVBattleRandom::shared()->getSeed();
    seed = seed * 214013u + 2531011u;
    return static_cast<int>((seed >> 16) & 0x7fff);
}

class SpriteFightThrowTest : public engine::test::SkillsBattleTest {
protected:
    // The owner is placed and given its server values here, before a test can call weapon(), which
    // copies the owner's properties.
    void SetUp() override {
        SkillsBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
        m_pOwner = place("thrower", 400, 100, 1);
        m_pOwner->recoverFromServer("strong");
    }
    // A weapon of the owner at (500, 100) flying to the targets.
    CRVSpriteWeapon* weapon(const char* name, std::vector<lua_CRVSpriteAI*> targets) {
        auto* w = placeAs<CRVSpriteWeapon>(name, 500, 100, 1);
        w->setHost(m_pOwner);
        w->copyProperty(*m_pOwner);
        // With no targets the weapon still gets a list, an empty one; the landing point test uses
        // that for its throw without a target.
        CRVSpriteTargetList* list = CRVSpriteTargetList::create();
        for (lua_CRVSpriteAI* t : targets)
            list->add(t);
        w->setMoveDestnSprite(list);
        return w;
    }
    // Only for units whose fight item makes a throw module: for another module the cast yields
    // null, and the callers use the result at once.
    static CRVSpriteFightThrow* throwOf(lua_CRVSpriteAI* unit) {
        return dynamic_cast<CRVSpriteFightThrow*>(unit->getFightModule());
    }
    // The throw and its flight, frame by frame, until it has landed and
    // the attack is over (or the frames run out).
    static void fly(lua_CRVSpriteAI* unit, int frames = 120) {
        engine::ActionManager* actions = engine::Director::sharedDirector()->getActionManager();
        // A failed assertion returns from this helper only, so the calling test goes on to its own
        // checks.
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        actions->resumeTarget(unit);
        CRVSpriteFightThrow* fight = throwOf(unit);
        // Both states are asked because either can outlast the other: a weapon may have landed
        // while its attack is still open. In that case the loop spends all its frames, 120 of them
        // being two seconds.
        for (int i = 0; i < frames && (fight->isThrowing() || fight->isFighting()); ++i) {
            // The flight is an action, so the manager moves the weapon first; the unit and its
            // fight module then see the position of this same frame.
            actions->update(1 / 60.0f);
            unit->update(1 / 60.0f);
            fight->update(1 / 60.0f);
        }
    }

    lua_CRVSpriteAI* m_pOwner = nullptr;
};

TEST_F(SpriteFightThrowTest, TheLandingPointIsTheTargetsBodyOrBeforeTheOwnerWithItsJitter) {
    auto* target = placeAs<TargetDummy>("dummy", 1000, 100, -1);
    // Taken once for all the cases, since the target stays where it is. The landing point is
    // compared with this point of the collision box, not with the target's own position.
    const Point body = target->getCollisionPos(0, Point(0.5f, 0.5f), true);
    struct Case {
        const char* weapon;
        bool withTarget;
        float spread, step; // of the jitter in tiles: multiples of step within +- spread
    } cases[] = {
        {"wild_axe", true, 0.3f, 0.06f},  // "fPosFloat" below 0
        {"picky_axe", true, 0.5f, 0.05f}, // 0.5: steps of a tenth of it
        {"calm_axe", true, 0, 0},         // 0 .. 0.1: none
        {"calm_axe", false, 0, 0},        // no target: 3 tiles before the owner
    };
    for (const Case& c : cases) {
        CRVSpriteWeapon* w = weapon(c.weapon, c.withTarget ? std::vector<lua_CRVSpriteAI*>{target}
                                                           : std::vector<lua_CRVSpriteAI*>{});
        const Point landing = throwOf(w)->calculateTargetPosition();
        const Point owner = m_pOwner->getCollisionPos(0, Point(0.5f, 0.5f), true);
        // 300 pixels are 3 tiles of 100, the same 3 that stands in the owner's "eye_reach" item;
        // they are added to x because the owner faces right.
        const Point expected = c.withTarget ? body : Point(owner.x + 300, owner.y);
        EXPECT_FLOAT_EQ(landing.y, expected.y) << c.weapon;
        const float offset = (landing.x - expected.x) / 100; // tiles
        // A step of 0 means no jitter and must be kept out of the other branch, which divides by
        // the step.
        if (c.step == 0) {
            EXPECT_FLOAT_EQ(offset, 0) << c.weapon;
        } else {
            EXPECT_LE(std::fabs(offset), c.spread + 1e-4f) << c.weapon;
            // Adding the spread makes the slots count from 0, so a valid jitter gives a whole
            // number. For "wild_axe" an offset of 0.18 tiles gives 0.48 / 0.06 = slot 8 of 0 to
            // 10; the tolerance only takes up float rounding.
            const float slots = (offset + c.spread) / c.step;
            EXPECT_NEAR(slots, std::round(slots), 1e-3f) << c.weapon;
        }
        w->removeFromParentAndCleanup(true);
    }
    // Given, the landing point is taken as it is.
    CRVSpriteWeapon* w = weapon("calm_axe", {target});
    // The point lies far from both the target and the owner, so neither of the computed landing
    // points could be mistaken for it.
    throwOf(w)->setTargetPosition(Point(777, 55));
    const Point given = throwOf(w)->calculateTargetPosition();
    EXPECT_FLOAT_EQ(given.x, 777);
    EXPECT_FLOAT_EQ(given.y, 55);
}

TEST_F(SpriteFightThrowTest, TheJitterIsDrawnFromTheBattleGenerator) {
    auto* target = placeAs<TargetDummy>("dummy", 1000, 100, -1);
    const Point body = target->getCollisionPos(0, Point(0.5f, 0.5f), true);
    CRVSpriteWeapon* w = weapon("wild_axe", {target});
    for (uint32_t seed : {1u, 99u, 2026u}) {
        RVBattleRandom::shared()->setSeed(seed);
        // Must come before calculateTargetPosition(), which takes the draw from the generator and
        // moves the seed on.
        const int draw = nextDraw();
        const float landing = throwOf(w)->calculateTargetPosition().x;
        // The draw picks one of 11 slots. Seed 1 draws 41, and 41 % 11 is 8, so the offset is 8 *
        // 0.06 - 0.3 = 0.18 tiles, or 18 pixels to the right of the body.
        EXPECT_NEAR(landing - body.x, (static_cast<float>(draw % 11) * 0.06f - 0.3f) * 100, 1e-3f) << seed;
    }
}

TEST_F(SpriteFightThrowTest, TheFlightTakesItsDistanceAtItsSpeedAndAtLeastItsLeastTime) {
    auto* target = placeAs<TargetDummy>("dummy", 1000, 100, -1);
    struct Case {
        const char* weapon;
        float dx, seconds;
    } cases[] = {
        {"axe", 500, 0.5f},      // 5 tiles at 10 a second
        {"axe", 50, 0.2f},       // the least time
        {"calm_axe", 500, 0.2f}, // no speed: the least time, not for ever
    };
    for (const Case& c : cases) {
        CRVSpriteWeapon* w = weapon(c.weapon, {target});
        // The distance goes in as pixels and the speed counts tiles: 50 pixels are half a tile and
        // would take 0.05 seconds at speed 10, which is raised to 0.2.
        EXPECT_FLOAT_EQ(throwOf(w)->throwDuration(c.dx), c.seconds) << c.weapon << " " << c.dx;
        w->removeFromParentAndCleanup(true);
    }
}

TEST_F(SpriteFightThrowTest, TheWeaponTurnsAlongItsFlight) {
    auto* target = placeAs<TargetDummy>("dummy", 1000, 100, -1);
    CRVSpriteWeapon* w = weapon("axe", {target});
    throwOf(w)->onThrowing();
    // onThrowing() has started the flight; its action is stopped so that only the positions set
    // below move the weapon.
    w->stopActionByTag(CRVSpriteFightThrow::kThrowTag);
    struct Step {
        Point by;
        float rotation;
    } steps[] = {{{10, 10}, -45}, {{10, -10}, 45}, {{10, 0}, 0}};
    for (const Step& s : steps) {
        // Each step starts from the last position, and the weapon turns by the difference between
        // the two. Rotation is in degrees and grows clockwise, so a climb of 10 over 10 pixels
        // gives -45.
        w->setPosition(Point(w->getPositionX() + s.by.x, w->getPositionY() + s.by.y));
        EXPECT_NEAR(w->getRotation(), s.rotation, 1e-3f) << s.by.x << "," << s.by.y;
    }
}

TEST_F(SpriteFightThrowTest, AWeaponHitsOnItsWayAndStopsThereUnlessItPassesThrough) {
    struct Case {
        const char* weapon;
        size_t hits;
        bool stopsAtTheTarget;
    } cases[] = {
        {"axe", 1, true},
        {"spear", 1, false},    // passes through on to its landing point
        {"lazy_axe", 0, false}, // waits for the end of its throw
    };
    for (const Case& c : cases) {
        auto* target = placeAs<TargetDummy>("dummy", 800, 100, -1);
        // The ground is level with the target's y of 100, so the target counts as standing and not
        // as in the air.
        target->setGroundHeight(100);
        CRVSpriteWeapon* w = weapon(c.weapon, {target});
        const Point landing = target->getCollisionPos(0, Point(0.5f, 0.5f), true);
        fly(w);
        EXPECT_EQ(target->seen.size(), c.hits) << c.weapon;
        // A weapon stopped by its hit must rest more than 5 pixels short of the landing point; the
        // others must reach it. isOutOfDistance() goes with the second outcome: it holds for a
        // weapon that flew its whole way.
        if (c.stopsAtTheTarget)
            EXPECT_LT(w->getPositionX(), landing.x - 5) << c.weapon;
        else
            EXPECT_NEAR(w->getPositionX(), landing.x, 0.01f) << c.weapon;
        EXPECT_EQ(w->isOutOfDistance(), !c.stopsAtTheTarget) << c.weapon;
        w->removeFromParentAndCleanup(true);
        target->removeFromParentAndCleanup(true);
        endFrame();
    }
}

TEST_F(SpriteFightThrowTest, AWeaponThatDoesNotPassThroughMissesATargetHighInTheAir) {
    struct Case {
        const char* weapon;
        float height; // above the target's ground, in pixels
        bool fighting, outOfDistance;
    } cases[] = {
        {"blind_axe", 50, false, false}, // half a tile (of 100) up
        {"blind_axe", 0, true, true},
        {"blind_spear", 50, true, true},
    };
    for (const Case& c : cases) {
        // Height is the gap between the target's y and its ground: y 150 over ground 100 is 50
        // pixels up. The second case puts the same axe against a target on the ground, so only the
        // height can explain the different result.
        auto* target = placeAs<TargetDummy>("dummy", 800, 100 + c.height, -1);
        target->setGroundHeight(100);
        CRVSpriteWeapon* w = weapon(c.weapon, {target});
        // The blind eye keeps the weapon from stopping on its way, as "axe" does in the test
        // above, so the outcome is settled at the landing. About 3 tiles at 10 a second take 0.3
        // seconds, or 18 of these 60 frames.
        fly(w, 60);
        EXPECT_FALSE(throwOf(w)->isThrowing()) << c.weapon << " " << c.height;
        EXPECT_EQ(throwOf(w)->isTargetInAir(), c.height > 0) << c.weapon << " " << c.height;
        // The target is in the air for both weapons at height 50, but only the axe lets that end
        // its attack; the spear, with nAcross 2, goes on as if the target stood on the ground.
        EXPECT_EQ(throwOf(w)->isFighting(), c.fighting) << c.weapon << " " << c.height;
        EXPECT_EQ(w->isOutOfDistance(), c.outOfDistance) << c.weapon << " " << c.height;
        w->removeFromParentAndCleanup(true);
        target->removeFromParentAndCleanup(true);
        endFrame();
    }
}

TEST_F(SpriteFightThrowTest, ACleaverStrikesItsCountWithItsPower) {
    auto* target = placeAs<TargetDummy>("dummy", 520, 100, -1);
    CRVSpriteWeapon* w = weapon("cleaver", {target});
    auto* cleave = dynamic_cast<CRVSpriteFightThrowCleave*>(w->getFightModule());
    ASSERT_NE(cleave, nullptr);
    CRVSpriteFightParam param;
    param.m_pTarget = target;
    param.m_pAttacker = w;
    param.m_nMinAttack = 5;
    param.m_nMaxAttack = 8;
    // Called directly, without a throw, so the hits seen come from this one call and from the
    // attack values set above.
    cleave->targetAcceptFight(target, param);
    // nCleaveCount is 3, hence three hits. Each one is scaled from the 5 and 8 passed in and not
    // from the blow before it, or the second minimum would be 12 instead of 8.
    ASSERT_EQ(target->seen.size(), 3u);
    for (const SeenHit& hit : target->seen) {
        EXPECT_EQ(hit.minAttack, 8); // 7.5, halves away from zero
        EXPECT_EQ(hit.maxAttack, 12);
    }
}

} // namespace
