// The attacks that move their host, on a map of 100 x 50 pixel tiles with
// units of a 40 x 80 box (give or take its outline) standing on their position: the charge's
// destination and its stop at the first unit its cushion meets, the
// cushion's box, the dive, and the weapon that flies out and back.
#include "MotionTestSupport.h"

#include "src/battle/skills/CRVSpriteFightCharge.h"
#include "src/battle/skills/CRVSpriteFightConvolute.h"
#include "src/battle/skills/CRVSpriteFightPitchdown.h"
#include "src/battle/units/CRVSpriteWeapon.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::Point;
using engine::test::ScreenOf;
using engine::test::TargetDummy;

// Frames are of the unit armature's 30 per second.
const char* const kUnits = R"({"g":{
    "charger":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"charge","nType":1},
    "diver":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"dive","nType":1},
    "boomerang":{"sCustomArm":"unit","sEye":"eye_rect","sFight":"convolute","nType":4},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "charge":{"sClass":"CRVSpriteFightCharge","bAlwaysDetection":true,"fChargeReadyTime":0.1,
              "fChargeMaxDistanceFight":4.0,"fChargeMaxDistanceFight2":4.0,
              "fAttackFrameFight":60.0,"fAttackFrameFight2":60.0},
    "dive":{"sClass":"CRVSpriteFightPitchdown","ptVector":"{2,0}","fDistance":3.0,"fScaleTo":1.5,
            "fOutTime":0.1,"fBackTime":0.1},
    "convolute":{"sClass":"CRVSpriteFightConvolute","fMaxDistance":3.0,"ptVelocity":"{6,0}"}
}})";

class SpriteFightMotionTest : public engine::test::MotionBattleTest {
protected:
    void SetUp() override {
        MotionBattleTest::SetUp();
        loadUnits(kUnits);
    }
    template <class T> static T* attackOf(lua_CRVSpriteAI* unit) {
        return dynamic_cast<T*>(unit->getFightModule());
    }
    // Out of the map's queries (dead) and off the map.
    static void discard(lua_CRVSpriteAI* unit) {
        unit->setHP(0);
        unit->removeFromParentAndCleanup(true);
    }
    // A unit facing its side.
    template <class T = lua_CRVSpriteAI> T* unitAt(const char* name, float x, int side) {
        T* unit = placeAs<T>(name, x, 100, side);
        unit->turnDirection(side);
        return unit;
    }
};

TEST_F(SpriteFightMotionTest, AChargeGoesItsDistanceButNoFartherThanItsTargetsNearEdge) {
    struct Case {
        float from;
        int side;
        float targetX; // 0: no target
        float destination;
    } cases[] = {
        {500, 1, 0, 900},     // 4 tiles
        {500, 1, 600, 580},   // the target's left edge, a tile ahead
        {500, 1, 1200, 900},  // the target is beyond the charge
        {1000, -1, 900, 920}, // facing left: the target's right edge
        {1000, -1, 0, 600},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = unitAt("charger", c.from, c.side);
        auto* charge = attackOf<CRVSpriteFightCharge>(unit);
        ASSERT_NE(charge, nullptr);
        TargetDummy* target = nullptr;
        if (c.targetX != 0) {
            target = unitAt<TargetDummy>("dummy", c.targetX, -c.side);
            charge->setSpriteTarget(target);
        }
        charge->checkFightAction();
        ASSERT_TRUE(charge->isChargeAction());
        EXPECT_FLOAT_EQ(charge->getChargeDistance(), 4);
        EXPECT_FALSE(charge->isChargeAction()); // armed already
        EXPECT_NEAR(charge->getChargeDstn().x, c.destination, 0.5f) << c.from << " " << c.targetX;
        EXPECT_FLOAT_EQ(charge->getChargeDstn().y, 100);
        charge->reset();
        discard(unit);
        if (target) discard(target);
    }
}

TEST_F(SpriteFightMotionTest, TheCushionIsTheBoxExtendedOnTheFacingSideAndFindsTheFirstUnitInIt) {
    struct Case {
        int side;
        float cushion;
        float left, right; // the box's x range
        float unitX;       // a unit of the other side there
        bool found;
    } cases[] = {
        {1, 0.1f, 480, 530, 560, false},                                   // its box starts at 540
        {1, 0, 480, 570, 560, true},                                       // 50 pixels without a cushion
        {1, -1, 480, 570, 560, true},    {-1, 0.1f, 470, 520, 440, false}, // its box ends at 460
        {-1, 0.5f, 430, 520, 440, true},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = unitAt("charger", 500, c.side);
        auto* dummy = unitAt<TargetDummy>("dummy", c.unitX, -c.side);
        auto* charge = attackOf<CRVSpriteFightCharge>(unit);
        Point lb;
        Point rt;
        getRangeByCollision(charge, lb, rt, c.cushion);
        EXPECT_NEAR(lb.x, c.left, 0.5f) << c.side << " " << c.cushion;
        EXPECT_NEAR(rt.x, c.right, 0.5f) << c.side << " " << c.cushion;
        EXPECT_NEAR(lb.y, 100, 0.5f);
        EXPECT_NEAR(rt.y, 180, 2);
        CRVSpriteTargetList* found = checkObstacleInCushion(charge, c.cushion);
        EXPECT_EQ(found != nullptr, c.found) << c.side << " " << c.cushion;
        if (found) EXPECT_EQ(found->get(0), dummy);
        discard(unit);
        discard(dummy);
    }
}

TEST_F(SpriteFightMotionTest, AChargingAttackerResistsRepelAndStopsWhereItsCushionMeetsAUnit) {
    lua_CRVSpriteAI* unit = unitAt("charger", 500, 1);
    auto* dummy = unitAt<TargetDummy>("dummy", 600, -1); // box from 580
    auto* charge = attackOf<CRVSpriteFightCharge>(unit);
    ASSERT_FALSE(unit->isResistenceStatus(12));
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    bool resisted = false;
    bool charged = false;
    runFrames({unit, dummy}, 1 / 120.0f, 480, [&] {
        resisted = resisted || unit->isResistenceStatus(12);
        charged = charged || charge->isCharging();
        return charge->isFighting();
    });
    EXPECT_TRUE(resisted);
    EXPECT_TRUE(charged);
    EXPECT_FALSE(charge->isCharging());
    EXPECT_FALSE(charge->isArmed());
    EXPECT_FALSE(unit->isResistenceStatus(12));
    // The cushion (a tenth of a tile beyond its right edge at about x + 20)
    // met the unit's edge at about 580 on the way to the 4 tiles; a frame
    // moves it less than 3 pixels.
    EXPECT_GE(unit->getPositionX(), 549);
    EXPECT_LT(unit->getPositionX(), 553);
    EXPECT_EQ(unit->getActionByTag(CRVSpriteFightCharge::kChargeTag), nullptr);
}

TEST_F(SpriteFightMotionTest, AnInterruptedChargeStopsAndNoLongerResistsRepel) {
    for (int frames : {6, 30}) { // in its ready time, and on its way
        lua_CRVSpriteAI* unit = unitAt("charger", 500, 1);
        auto* charge = attackOf<CRVSpriteFightCharge>(unit);
        ASSERT_TRUE(unit->fight());
        unit->enableFightBehaviorTree(true);
        runFrames({unit}, 1 / 120.0f, frames);
        EXPECT_TRUE(unit->isResistenceStatus(12)) << frames;
        EXPECT_EQ(charge->isCharging(), frames == 30) << frames;
        unit->interrupt();
        const float x = unit->getPositionX();
        runFrames({unit}, 1 / 120.0f, 30);
        EXPECT_FALSE(charge->isCharging()) << frames;
        EXPECT_FALSE(unit->isResistenceStatus(12)) << frames;
        EXPECT_FLOAT_EQ(unit->getPositionX(), x) << frames;
        discard(unit);
    }
}

TEST_F(SpriteFightMotionTest, ADiveSwellsDrawsBackAndLandsItsDistanceAheadOnItsBoxsHeight) {
    struct Case {
        int side;
        float landing;
    } cases[] = {{1, 800}, {-1, 200}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = unitAt("diver", 500, c.side);
        auto* dive = attackOf<CRVSpriteFightPitchdown>(unit);
        ASSERT_NE(dive, nullptr);
        const float scale = std::fabs(unit->getScaleX());
        dive->onPitchdown();
        ASSERT_NE(unit->getActionByTag(CRVSpriteFightPitchdown::kDiveTag), nullptr);
        EXPECT_FALSE(dive->enableFight()); // nothing seen, still diving
        float frames = 0;
        float backX = 500;
        runFrames({unit}, 1 / 100.0f, 400, [&] {
            ++frames;
            if (frames == 20) backX = unit->getPositionX(); // after swell and draw-back
            return !dive->isDiveEnded();
        });
        EXPECT_TRUE(dive->isDiveEnded());
        EXPECT_NEAR(frames / 100, 0.1f + 0.1f + 1.5f, 0.03f);        // 3 tiles at 2 a second
        EXPECT_NEAR(backX, 500 - c.side * 0.12f * 100 * 1.5f, 2.5f); // the dive may have begun
        EXPECT_NEAR(unit->getPositionX(), c.landing, 1e-3f);
        EXPECT_NEAR(unit->getPositionY(), 80, 2); // its box's height before it swelled
        EXPECT_NEAR(std::fabs(unit->getScaleX()), 1.5f * scale, 1e-5f);
        EXPECT_TRUE(dive->enableFight()); // the dive's end lets the attack go
        discard(unit);
    }
}

TEST_F(SpriteFightMotionTest, AConvoluteWeaponFliesOutAndBackAndItsOwnerCatchesIt) {
    ScreenOf screen(1000, 500);
    struct Case {
        bool ownerAlive;
        bool returnsToOwner;
    } cases[] = {{true, true}, {false, false}};
    for (const Case& c : cases) {
        lua_CRVSpriteAI* owner = unitAt("dummy", 480, 1);
        if (!c.ownerAlive) owner->setHP(0);
        auto* weapon = unitAt<CRVSpriteWeapon>("boomerang", 500, 1);
        weapon->setHost(owner);
        auto* fly = attackOf<CRVSpriteFightConvolute>(weapon);
        ASSERT_NE(fly, nullptr);
        EXPECT_FLOAT_EQ(fly->flightTime(300), 0.5f); // 6 tiles a second
        EXPECT_TRUE(fly->onConvolute());
        EXPECT_TRUE(fly->onConvolute()); // the flight starts once
        float farthest = 500;
        bool returned = false;
        runFrames({weapon, owner}, 1 / 100.0f, 400, [&] {
            farthest = std::max(farthest, weapon->getPositionX());
            returned = returned || fly->isReturning();
            return fly->isFlying();
        });
        EXPECT_NEAR(farthest, 800, 1e-3f);
        EXPECT_TRUE(returned);
        EXPECT_FALSE(fly->isFlying());
        EXPECT_FALSE(fly->isReturning());
        EXPECT_FALSE(weapon->isVisible());
        if (c.returnsToOwner) {
            EXPECT_LE(std::fabs(weapon->getPositionX() - 480), 20.01f); // caught within a fifth of a tile
        } else {
            EXPECT_LT(weapon->getPositionX(), -100); // flew on off the screen
        }
        discard(weapon);
        discard(owner);
    }
}

} // namespace
