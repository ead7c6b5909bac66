// The archers' wake: the places on the arcs around the target that eight
// archers take one after another, the shared counter going back to its
// start whatever the order they finish in, the counter cleared with each
// battle, and a whole wake: out to the arc, a fan of arrows, back.
#include "TroopTestSupport.h"

#include "../../online/AssertCapture.h"
#include "src/battle/field/CRVBattleUnitServices.h"
#include "src/battle/field/CRVTMXTiledMap.h"
#include "src/battle/skills/CRVSpriteFightArcherWake.h"
#include "src/battle/units/CRVSpriteWeapon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Point;
using Count = CRVSpriteFightArcherWake::WakeCount;

// Eight archers are put on their places by calling the attack module directly, without running
// frames, so that angle, radius, position and the shared counter can be checked number by number.
// The counter's arithmetic is then stepped on a local value, and its clearing is driven through
// the unit services. The last two tests run a whole wake through the fight's tree, from wake state
// 2 until the fight reports its end. The table below feeds them: archer_bare names a weapon that
// has no entry here, which makes its shots fail.
const char* const kUnits = R"({"g":{
    "archer":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_archer","nType":1},
    "archer_bare":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_archer_bare","nType":1},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "arrow":{"sCustomArm":"unit","nType":8},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "fight_archer":{"sClass":"CRVSpriteFightArcherWake","sWeaponFight":"arrow","nShootTotal":5,
                    "fShootInterval":0.05,"nRayNum":5,"fScatterAngle":40.0,"fAttackFrameWake":60.0,
                    "fAttackFrameFight":3.0},
    "fight_archer_bare":{"sClass":"CRVSpriteFightArcherWake","sWeaponFight":"nothing","nShootTotal":2,
                         "fShootInterval":0.05,"fAttackFrameWake":60.0}
}})";

// The counter is static and outlives a battle, so it is reset before and after a test. An archer
// still counted from an earlier test would shift the places checked in the next one.
class ArcherWakeTest : public engine::test::TroopBattleTest {
protected:
    void SetUp() override {
        TroopBattleTest::SetUp();
        loadUnits(kUnits);
        CRVSpriteFightArcherWake::resetArcherWakeCount();
    }
    void TearDown() override {
        CRVSpriteFightArcherWake::resetArcherWakeCount();
        TroopBattleTest::TearDown();
    }
    // Hands out a copy: a Count kept across a call holds the old numbers, so the tests read it
    // again after a change.
    static Count counter() { return CRVSpriteFightArcherWake::getArcherWakeCountData(); }
};

// A capacity of n cuts the arc into n parts and leaves n - 1 places between its ends: five on the
// inner arc, 160 / 6 degrees apart, and six on the next, 164 / 7 degrees apart. ringStart is the
// count before an arc's first place and ringEnd the count at its last, hence 5 and 11 for the
// sixth archer.
TEST_F(ArcherWakeTest, EightArchersTakeTheInnerArcThenTheNextFromItsMiddleOutwards) {
    // The places' angles on the inner arc (capacity 6) and on the next
    // (capacity 7, from its middle index 3 outwards); the arcs lie b + y and
    // b + y + 0.45 b from the target's box centre at height y, where
    // b = (5 tiles - y) / 2.
    struct Case {
        int count, ring, ringStart, ringEnd;
        float degrees;
    } cases[] = {
        {1, 0, 0, 5, 160.0f / 6},      {2, 0, 0, 5, 2 * 160.0f / 6},  {3, 0, 0, 5, 3 * 160.0f / 6},
        {4, 0, 0, 5, 4 * 160.0f / 6},  {5, 0, 0, 5, 5 * 160.0f / 6},  {6, 1, 5, 11, 3 * 164.0f / 7},
        {7, 1, 5, 11, 4 * 164.0f / 7}, {8, 1, 5, 11, 2 * 164.0f / 7},
    };
    auto* target = unitAt<engine::test::TargetDummy>("dummy", 1500, -1);
    const Point centre = target->getCollisionPos(0, Point(0.5f, 0.5f), false);
    ASSERT_NEAR(centre.x, 1500, 1);
    ASSERT_NEAR(centre.y, 140, 1);
    // With the centre 140 high and five tiles being 500 pixels, b is 180. The inner radius is then
    // 180 + 140 = 320 and the next one 320 + 81 = 401.
    const float b = (500 - centre.y) / 2;
    std::vector<lua_CRVSpriteAI*> archers;
    // The archers keep their places until the loop is over. A wake ended in between would lower
    // the count, and the following archer would not get the place its row expects.
    for (const Case& c : cases) {
        lua_CRVSpriteAI* archer = unitAt("archer", 600, 1);
        archers.push_back(archer);
        auto* wake = attackOf<CRVSpriteFightArcherWake>(archer);
        ASSERT_NE(wake, nullptr);
        wake->setSpriteTarget(target);
        // The place is worked out from the target's box, so the target has to be set before the
        // jump.
        wake->instantMove();
        const Count now = counter();
        EXPECT_EQ(now.count, c.count);
        EXPECT_EQ(now.ring, c.ring) << c.count;
        EXPECT_EQ(now.ringStart, c.ringStart) << c.count;
        EXPECT_EQ(now.ringEnd, c.ringEnd) << c.count;
        EXPECT_NEAR(wake->getInstantMoveDegrees(), c.degrees, 1e-3f) << c.count;
        const float a = c.degrees * 0.017453292f;
        const float radius = b + centre.y + (c.ring == 1 ? 0.45f * b : 0);
        EXPECT_NEAR(wake->getInstantMoveRadius(centre), radius, 1e-3f) << c.count;
        // The cosine is subtracted, which puts these places on the left of the target, the side
        // the archers stand on; the height is counted from y = 0, not from the target's centre.
        // The first archer lands at 1500 - 320 x cos 26.67, about 1214, and 320 x sin 26.67, about
        // 143.6.
        EXPECT_NEAR(archer->getPositionX(), centre.x - radius * std::cos(a), 0.05f) << c.count;
        EXPECT_NEAR(archer->getPositionY(), radius * std::sin(a), 0.05f) << c.count;
        EXPECT_EQ(wake->getNewTargetPos(), centre);
        EXPECT_TRUE(archer->isInAir());
        EXPECT_FLOAT_EQ(wake->getAttackFrameTime(), 0.01f);
        wake->instantMove(); // counted once per wake
        EXPECT_EQ(counter().count, c.count);
    }
    // Finishing in any order (interrupt, wake end, recycling) brings the
    // counter back; the inner arc's end stays.
    attackOf<CRVSpriteFightArcherWake>(archers[2])->interrupt();
    attackOf<CRVSpriteFightArcherWake>(archers[7])->closeWake();
    attackOf<CRVSpriteFightArcherWake>(archers[0])->reset();
    // Three of the eight are done, and 5 is the last count that belongs to the inner arc, so the
    // ring drops from 1 to 0 as well.
    EXPECT_EQ(counter().count, 5);
    EXPECT_EQ(counter().ring, 0);
    for (lua_CRVSpriteAI* archer : archers)
        attackOf<CRVSpriteFightArcherWake>(archer)->closeWake();
    attackOf<CRVSpriteFightArcherWake>(archers[4])->interrupt(); // no second subtraction
    const Count end = counter();
    EXPECT_EQ(end.count, 0);
    EXPECT_EQ(end.ring, 0);
    EXPECT_EQ(end.ringStart, 0);
    EXPECT_EQ(end.ringEnd, 5);
}

// Works on a local Count, so neither units nor the shared counter are involved. The arcs hold 5, 6
// and 7 places, which puts their ends at 5, 11 and 18, and the twelfth archer is the first on ring
// 2.
TEST_F(ArcherWakeTest, TheCounterAddsAndSubtractsByItsRingsAndNeverBelowZero) {
    struct Step {
        bool add;
        Count after;
    } steps[] = {
        {false, {0, 0, 0, 0}}, // nothing to subtract
        {true, {1, 0, 0, 5}},    {true, {2, 0, 0, 5}},    {true, {3, 0, 0, 5}},   {true, {4, 0, 0, 5}},
        {true, {5, 0, 0, 5}},    {true, {6, 1, 5, 11}},   {true, {7, 1, 5, 11}},  {true, {8, 1, 5, 11}},
        {true, {9, 1, 5, 11}},   {true, {10, 1, 5, 11}},  {true, {11, 1, 5, 11}}, {true, {12, 2, 11, 18}},
        {false, {11, 1, 5, 11}}, {false, {10, 1, 5, 11}}, {false, {6, 1, 5, 11}}, {false, {5, 0, 0, 5}},
        {false, {0, 0, 0, 5}},   {false, {0, 0, 0, 5}},
    };
    Count c;
    for (const Step& step : steps) {
        // A subtracting row may stand for several calls: from 10 down to 6 it is four, with the
        // fields checked after the last. At least one call is made, so the rows that start at 0 do
        // try to go below it.
        const int times = step.add ? 1 : std::max(1, c.count - step.after.count);
        for (int i = 0; i < times; ++i) {
            if (step.add)
                CRVSpriteFightArcherWake::addArcherWakeCount(c);
            else
                CRVSpriteFightArcherWake::subArcherWakeCount(c);
        }
        EXPECT_EQ(c.count, step.after.count);
        EXPECT_EQ(c.ring, step.after.ring) << c.count;
        EXPECT_EQ(c.ringStart, step.after.ringStart) << c.count;
        EXPECT_EQ(c.ringEnd, step.after.ringEnd) << c.count;
    }
}

TEST_F(ArcherWakeTest, ANewBattleStartsWithNoArcherOnTheArcs) {
    auto* target = unitAt<engine::test::TargetDummy>("dummy", 1500, -1);
    // Seven archers fill the five inner places and reach the next arc, so the ring and both its
    // bounds hold something to clear.
    for (int i = 0; i < 7; ++i) {
        lua_CRVSpriteAI* archer = unitAt("archer", 600, 1);
        attackOf<CRVSpriteFightArcherWake>(archer)->setSpriteTarget(target);
        attackOf<CRVSpriteFightArcherWake>(archer)->instantMove();
    }
    ASSERT_EQ(counter().ring, 1);
    // The battle ends with its pools cleaned, or a new one starts.
    for (bool start : {false, true}) {
        // The cleaning pass comes first. The archer placed at its end leaves the count at 1, so
        // the pass that starts a battle has something to clear too.
        if (start)
            CRVBattleUnitServices::shared()->initUnitServices(nullptr);
        else
            CRVBattleUnitServices::shared()->cleanSpritePools();
        const Count c = counter();
        EXPECT_EQ(c.count, 0) << start;
        EXPECT_EQ(c.ring, 0) << start;
        // Clearing takes ringEnd back to 0, unlike subtracting down to no archers, which leaves it
        // at 5.
        EXPECT_EQ(c.ringEnd, 0) << start;
        lua_CRVSpriteAI* archer = unitAt("archer", 600, 1);
        attackOf<CRVSpriteFightArcherWake>(archer)->setSpriteTarget(target);
        attackOf<CRVSpriteFightArcherWake>(archer)->instantMove();
        EXPECT_EQ(counter().count, 1) << start; // the first place of the inner arc
        EXPECT_NEAR(attackOf<CRVSpriteFightArcherWake>(archer)->getInstantMoveDegrees(), 160.0f / 6, 1e-3f);
    }
}

TEST_F(ArcherWakeTest, AWakingArcherJumpsOutShootsItsFanAndComesBack) {
    auto* target = unitAt<engine::test::TargetDummy>("dummy", 620, -1);
    const Point centre = target->getCollisionPos(0, Point(0.5f, 0.5f), false);
    lua_CRVSpriteAI* archer = unitAt("archer", 600, 1);
    auto* wake = attackOf<CRVSpriteFightArcherWake>(archer);
    // The wake state is set before fight(), so that the attack begun there is the wake.
    archer->setWakeState(2);
    ASSERT_TRUE(archer->fight());
    archer->enableFightBehaviorTree(true);
    bool outThere = false;
    float highest = 0;
    // Runs until the wake ends, but for at most 600 frames, ten seconds, so a wake that hangs
    // fails the check below instead of blocking the run. The height is sampled in the air alone,
    // to measure the place on the arc.
    runFrames({archer}, 1 / 60.0f, 600, [&] {
        if (archer->isInAir()) {
            outThere = true;
            highest = std::max(highest, archer->getPositionY());
        }
        return wake->isFighting();
    });
    EXPECT_FALSE(wake->isFighting());
    EXPECT_TRUE(outThere);
    // The first place of the inner arc around the target.
    EXPECT_NEAR(highest, (250 + centre.y / 2) * std::sin(160.0f / 6 * 0.017453292f), 0.05f);
    int arrows = 0;
    // The arrows are children of the map, not of the archer, so they can still be counted after
    // the wake. Five come out with nShootTotal and nRayNum both at 5: the two are not multiplied.
    for (engine::Node* child : m_pMap->getChildren())
        if (dynamic_cast<CRVSpriteWeapon*>(child)) ++arrows;
    EXPECT_EQ(arrows, 5);
    EXPECT_FLOAT_EQ(archer->getPositionX(), 600); // back in its place
    EXPECT_FLOAT_EQ(archer->getPositionY(), 100);
    EXPECT_FALSE(archer->isInAir());
    EXPECT_FLOAT_EQ(archer->getRotation(), 0);
    EXPECT_EQ(counter().count, 0);
}

TEST_F(ArcherWakeTest, ArrowsThePoolDoesNotHaveAreLoggedAndTheArcherStillComesBack) {
    unitAt<engine::test::TargetDummy>("dummy", 620, -1);
    lua_CRVSpriteAI* archer = unitAt("archer_bare", 600, 1);
    auto* wake = attackOf<CRVSpriteFightArcherWake>(archer);
    archer->setWakeState(2);
    // Has to exist before the fight starts, because the failed shots report while the frames run.
    AssertCapture asserts;
    ASSERT_TRUE(archer->fight());
    archer->enableFightBehaviorTree(true);
    runFrames({archer}, 1 / 60.0f, 600, [&] { return wake->isFighting(); });
    EXPECT_FALSE(wake->isFighting());
    // Other messages may be captured too, so the count takes just those that name this weapon.
    size_t logged = 0;
    for (const std::string& message : asserts.messages)
        if (message.find("createWeapon ! no weapon nothing") != std::string::npos) ++logged;
    EXPECT_EQ(logged, 2u); // one for each shot
    EXPECT_FLOAT_EQ(archer->getPositionX(), 600);
    EXPECT_FALSE(archer->isInAir());
    // Shots that fail do not keep the archer's place on the arc taken.
    EXPECT_EQ(counter().count, 0);
}

} // namespace
