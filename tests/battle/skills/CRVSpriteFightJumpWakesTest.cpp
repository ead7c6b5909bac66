// The hoplite's lava areas one after another over its area bones, PoJun's
// vanishing to the middle of the screen and back, and Marvec's jump onto
// its target and back with the box it looks for targets in.
#include "TroopTestSupport.h"

#include "src/battle/skills/CRVSpriteFightHopliteWake.h"
#include "src/battle/skills/CRVSpriteFightMarvecWake.h"
#include "src/battle/skills/CRVSpriteFightPoJunWake.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using engine::Point;
using engine::test::ScreenOf;
using engine::test::TargetDummy;

// The troop armature's area bones are 40-pixel boxes whose centres stand
// 50, 150 and 250 pixels ahead of the unit (frames at 30 a second).
const char* const kUnits = R"({"g":{
    "hoplite":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_lava","nType":1},
    "hoplite_none":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_no_lava","nType":1},
    "pojun":{"sCustomArm":"troop","sEye":"eye_rect","sFight":"fight_vanish","nType":1},
    "marvec":{"sCustomArm":"troop","sEye":"eye_wide","sFight":"fight_jump","nType":1},
    "eye_wide":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{4,2}","nUnFitGrid":3},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "located":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "fight_lava":{"sClass":"CRVSpriteFightHopliteWake","bAlwaysDetection":true,"fAttackFrameWake":3.0,
                  "fLavaIntervalFrame":6.0},
    "fight_no_lava":{"sClass":"CRVSpriteFightHopliteWake","bAlwaysDetection":true,"fAttackFrameWake":3.0,
                     "nLavaCount":0},
    "fight_vanish":{"sClass":"CRVSpriteFightPoJunWake","bAlwaysDetection":true,"fDisappearTime":0.1,
                    "fAttackContinuedTime":0.2},
    "fight_jump":{"sClass":"CRVSpriteFightMarvecWake","ptPreImpactRT":"{3,1}","fDropPoint":0.5,
                  "fJumpStartFrame":3.0,"fJumpFrame":6.0,"fHangFrame":3.0,"fBackFrame":6.0,
                  "fAttackFrameWake":9.0}
}})";

// Equal lowest and highest attack power leave no spread in the damage. "Location" marks a unit
// that the jump may choose as its target.
const char* const kServer = R"({"g":{"heavy":{"MinAp":9,"MaxAp":9},"located":{"Location":4}}})";

// Adds this file's unit and server tables to the troop fixture, whose armature has the area bones.
class JumpWakesTest : public engine::test::TroopBattleTest {
protected:
    void SetUp() override {
        TroopBattleTest::SetUp();
        loadUnits(kUnits);
        loadServerItems(kServer);
    }
};

TEST_F(JumpWakesTest, TheHoplitesLavaBurstsOverEachAreaBoneInTurnWithAThirdOfTheBonus) {
    // One enemy in each area; the clock of each hit tells the order.
    auto* first = unitAt<TargetDummy>("dummy", 560, -1);
    // With the scale of 1.02 the areas are centred on 551, 653 and 755 and reach about 20 pixels
    // to each side. The first three enemies stand inside one area each, and the one at 900 is
    // beyond the last.
    auto* second = unitAt<TargetDummy>("dummy", 660, -1);
    auto* third = unitAt<TargetDummy>("dummy", 760, -1);
    auto* beyond = unitAt<TargetDummy>("dummy", 900, -1);
    lua_CRVSpriteAI* unit = unitAt("hoplite", 500, 1);
    serve(unit, "heavy");
    unit->setWakeState(2);
    auto* lava = attackOf<CRVSpriteFightHopliteWake>(unit);
    ASSERT_NE(lava, nullptr);
    engine::Rect area;
    // Areas are counted from 1, so number 2 is the middle bone, 150 pixels ahead before scaling.
    ASSERT_TRUE(lava->getAreaRect(2, area));
    EXPECT_NEAR(area.origin.x + area.size.width / 2, 500 + 150 * 1.02f, 1); // the role's scale
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    std::vector<float> times;
    float clock = 0;
    // 240 steps of 1/120 s make 2 s, enough for the start frame and the two gaps of 0.2 s.
    runFrames({unit}, 1 / 120.0f, 240, [&] {
        clock += 1 / 120.0f;
        for (TargetDummy* hit : {first, second, third})
            if (hit->seen.size() == 1 && hit->damage != -1) {
                times.push_back(clock);
                // The dummy's damage field serves as a mark here, so that each target's first hit
                // is timed once, though the callback runs after every step.
                hit->damage = -1; // noted
            }
        return true;
    });
    ASSERT_EQ(times.size(), 3u);
    for (TargetDummy* hit : {first, second, third}) {
        ASSERT_EQ(hit->seen.size(), 1u);
        // The bonus of 1 is divided among the three areas, so bursts over all of them add up to
        // one full bonus.
        EXPECT_NEAR(hit->seen[0].bonus, 1.0f / 3, 1e-5f);
    }
    // In the order of the bones, 6 frames (0.2 s) apart.
    EXPECT_TRUE(first->seen[0].clock < second->seen[0].clock && second->seen[0].clock < third->seen[0].clock);
    // The tolerance of 0.02 s is a little more than two steps, since a burst can fall only on a
    // step.
    EXPECT_NEAR(second->seen[0].clock - first->seen[0].clock, 0.2f, 0.02f);
    EXPECT_NEAR(third->seen[0].clock - second->seen[0].clock, 0.2f, 0.02f);
    EXPECT_TRUE(beyond->seen.empty());
    // The count falls by one with each burst, so 0 means that none is still to come.
    EXPECT_EQ(lava->getLavaAreasLeft(), 0);
}

TEST_F(JumpWakesTest, AHopliteWithoutLavaAreasBurstsNothing) {
    auto* enemy = unitAt<TargetDummy>("dummy", 560, -1);
    lua_CRVSpriteAI* unit = unitAt("hoplite_none", 500, 1);
    unit->setWakeState(2);
    auto* lava = attackOf<CRVSpriteFightHopliteWake>(unit);
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    // The attack is run for the same 2 s as above, so that a late burst would be seen too.
    runFrames({unit}, 1 / 120.0f, 240);
    EXPECT_TRUE(enemy->seen.empty());
    EXPECT_FLOAT_EQ(lava->getDamageBonus(), 1); // not divided by zero
    // No lava action may be left on the unit; with no areas to count down there is nothing for it
    // to do.
    EXPECT_EQ(unit->getActionByTag(CRVSpriteFightHopliteWake::kLavaTag), nullptr);
}

TEST_F(JumpWakesTest, PoJunVanishesToTheMiddleOfTheScreenAndComesBack) {
    // Sets the screen to 1000 x 500, which puts the middle at 500. The unit starts at 800 so that
    // the two places cannot be confused.
    ScreenOf screen(1000, 500);
    lua_CRVSpriteAI* unit = unitAt("pojun", 800, 1);
    auto* vanish = attackOf<CRVSpriteFightPoJunWake>(unit);
    ASSERT_NE(vanish, nullptr);
    EXPECT_FLOAT_EQ(CRVSpriteFightPoJunWake::screenMiddleX(), 500);
    unit->setWakeState(2);
    ASSERT_TRUE(unit->fight());
    unit->enableFightBehaviorTree(true);
    std::vector<float> xs;
    // 40 steps of 0.01 s cover the 0.1 s before the jump, the 0.2 s in the middle and some time
    // after the return.
    runFrames({unit}, 1 / 100.0f, 40, [&] {
        xs.push_back(unit->getPositionX());
        return true;
    });
    // 0.1 s at its place, 0.2 s in the middle, then back.
    EXPECT_FLOAT_EQ(xs[5], 800);
    // The samples lie about 0.05 s from the changes at 0.1 s and 0.3 s, so a step more or less
    // does not alter the result.
    EXPECT_FLOAT_EQ(xs[15], 500);
    EXPECT_FLOAT_EQ(xs[25], 500);
    EXPECT_FLOAT_EQ(xs[35], 800);
    // The move is along x alone, and the height stays that of the start.
    EXPECT_FLOAT_EQ(unit->getPositionY(), 100);
}

TEST_F(JumpWakesTest, MarvecLooksForLocatedUnitsInABoxReachingAheadAndALittleBehind) {
    // ptPreImpactRT (3, 1) tiles of 100: facing right 300 ahead, 50 behind
    // and above; the other way 350 ahead and 50 behind.
    struct Case {
        // A unit's box reaches 20 pixels to each side and touching the search box is enough.
        // Facing right that box runs from 450 to 800: the unit at 440 reaches 460 and is seen,
        // while the one at 850 begins at 830 and is not. Facing left it runs from 150 to 550.
        int direction;
        float x;
        bool seen;
    } cases[] = {
        {1, 790, true},  {1, 850, false},  {1, 440, true},  {1, 400, false},
        {-1, 150, true}, {-1, 100, false}, {-1, 540, true}, {-1, 600, false},
    };
    for (const Case& c : cases) {
        lua_CRVSpriteAI* unit = unitAt("marvec", 500, c.direction);
        auto* jump = attackOf<CRVSpriteFightMarvecWake>(unit);
        auto* other = unitAt<TargetDummy>("located", c.x, -c.direction);
        serve(other, "located");
        // This one stands a tile ahead, well inside the box, so its lack of a location is what
        // keeps it out.
        auto* plain = unitAt<TargetDummy>("dummy", 500 + c.direction * 100, -c.direction); // not located
        jump->checkPreTargetFromEye();
        CRVSpriteTargetList* found = jump->getPreTarget();
        // The list may be null when nothing was found, and that counts as not seen.
        const bool sawOther = found && found->containsSprite(other);
        EXPECT_EQ(sawOther, c.seen) << c.direction << " " << c.x;
        EXPECT_FALSE(found && found->containsSprite(plain));
        discard(unit);
        discard(other);
        discard(plain);
    }
}

TEST_F(JumpWakesTest, MarvecJumpsToHalfATileBeforeItsTargetHangsAndJumpsBack) {
    struct Case {
        // In the last case the near edge at 540 is 40 pixels away, less than the drop point's 50.
        // The landing is then a whole tile before the edge, at 440, which lies behind the start at
        // 500.
        int side;
        float targetX;
        float landing; // the target's near edge less the drop point
    } cases[] = {
        {1, 800, 780 - 50},
        {-1, 200, 220 + 50},
        {1, 560, 540 - 100}, // nearer than the drop point: a tile before its edge
    };
    for (const Case& c : cases) {
        auto* target = unitAt<TargetDummy>("located", c.targetX, -c.side);
        serve(target, "located");
        lua_CRVSpriteAI* unit = unitAt("marvec", 500, c.side);
        serve(unit, "heavy");
        unit->setWakeState(2);
        auto* jump = attackOf<CRVSpriteFightMarvecWake>(unit);
        ASSERT_TRUE(unit->fight()) << c.side;
        unit->enableFightBehaviorTree(true);
        float farthest = 500;
        float highest = 100;
        // The run stops as soon as the attack is over. The 600 steps, or 5 s, are an upper bound,
        // and the check after the loop tells an ended attack from one that ran out of time.
        runFrames({unit}, 1 / 120.0f, 600, [&] {
            // Compares the distance from the start and not x itself, because the landing can be on
            // either side of 500.
            if (std::fabs(unit->getPositionX() - 500) > std::fabs(farthest - 500))
                farthest = unit->getPositionX();
            highest = std::max(highest, unit->getPositionY());
            return jump->isFighting();
        });
        EXPECT_FALSE(jump->isFighting());
        EXPECT_NEAR(farthest, c.landing, 1) << c.side << " " << c.targetX;
        EXPECT_GT(highest, 100 + 100); // a jump of 1.5 tiles' height
        // The return must end exactly on the start, without the tolerance allowed for the landing.
        EXPECT_FLOAT_EQ(unit->getPositionX(), 500);
        EXPECT_FLOAT_EQ(unit->getPositionY(), 100);
        EXPECT_FALSE(unit->isInAir());
        EXPECT_FALSE(jump->isJumping());
        // The attack strikes once in the whole flight, so neither the way there nor the way back
        // adds a hit.
        EXPECT_EQ(target->seen.size(), 1u);
        discard(unit);
        discard(target);
    }
}

} // namespace
