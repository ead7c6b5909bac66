// The cavalry's wake: the charge up to the target, three pricks and the
// dash through, each with a quarter of the bonus, and the repel of the dash
// that is the wake's last attack.
#include "TroopTestSupport.h"

#include "src/battle/skills/CRVSpriteFightCavalryWake.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::test::TargetDummy;

// Frames at 30 a second.
const char* const kUnits = R"({"g":{
    "rider":{"sCustomArm":"troop","sEye":"eye_wide","sFight":"fight_rider","nType":1},
    "eye_wide":{"nType":4,"nTypeMask":2,"nLayerMask":1,"ptExpand":"{3,2}","nUnFitGrid":3},
    "dummy":{"sCustomArm":"unit","sEye":"eye_rect","nType":1},
    "eye_rect":{"nType":2,"nTypeMask":2,"nLayerMask":1},
    "fight_rider":{"sClass":"CRVSpriteFightCavalryWake","bAlwaysDetection":true,"fAttackFrameWake":6.0,
                   "ptAttackExpandUnitLB":"{-0.5,-1}","ptAttackExpandUnitRT":"{0.5,1}",
                   "fPrickDelayFrame":3.0,"fPenetrateBackFrame":3.0,"fPenetrateChargeFrame":3.0,
                   "ptPenetrateBackUnit":"{-0.2,0}","ptPenetrateChargeUnit":"{0.4,0}"}
}})";

// A waking unit with so many wake attacks left.
class WakingRider : public lua_CRVSpriteAI {
public:
    int getWakeAttackCount() const override { return wakeAttacks; }
    int wakeAttacks = 1;
};

class CavalryWakeTest : public engine::test::TroopBattleTest {
protected:
    void SetUp() override {
        TroopBattleTest::SetUp();
        loadUnits(kUnits);
    }
};

TEST_F(CavalryWakeTest, ItChargesPricksThriceAndDashesThroughRepellingOnlyOnItsLastWakeAttack) {
    struct Case {
        int side;
        int wakeAttacks;
        bool repels;
    } cases[] = {{1, 1, true}, {1, 2, false}, {-1, 1, true}};
    for (const Case& c : cases) {
        auto* target = unitAt<TargetDummy>("dummy", 400 + c.side * 200, -c.side);
        auto* rider = unitAt<WakingRider>("rider", 400, c.side);
        rider->wakeAttacks = c.wakeAttacks;
        rider->setWakeState(2);
        auto* wake = attackOf<CRVSpriteFightCavalryWake>(rider);
        ASSERT_NE(wake, nullptr);
        wake->setSpriteTarget(target);
        // The charge ends at the target's near edge (no confront distance).
        const float edge = target->getCollisionPosByDir(0, engine::Point(0, 0.5f), c.side).x;
        ASSERT_TRUE(rider->fight());
        rider->enableFightBehaviorTree(true);
        runFrames({rider}, 1 / 120.0f, 600, [&] {
            return wake->isFighting() || rider->getActionByTag(CRVSpriteFightCavalryWake::kPrickTag);
        });
        ASSERT_EQ(target->seen.size(), 4u) << c.side << " " << c.wakeAttacks;
        for (const engine::test::SeenHit& hit : target->seen)
            EXPECT_FLOAT_EQ(hit.bonus, 0.25f);
        EXPECT_TRUE(wake->isPenetrating());
        ASSERT_EQ(target->statuses.size(), c.repels ? 1u : 0u) << c.side << " " << c.wakeAttacks;
        if (c.repels) {
            EXPECT_EQ(target->statuses[0].kind, 12);
        }
        // Back 0.2 of a tile and 0.4 through from the edge; the hit stops
        // the charge a frame (of 200 pixels in 0.2 s) short of it at most.
        const float end = edge + c.side * (0.4f - 0.2f) * 100;
        EXPECT_LE(std::fabs(rider->getPositionX() - end), 8.5f) << c.side;
        discard(rider);
        discard(target);
    }
}

TEST_F(CavalryWakeTest, WithoutATargetItChargesTwoTilesAndAnInterruptStopsItsMoves) {
    auto* rider = unitAt<WakingRider>("rider", 400, 1);
    rider->setWakeState(2);
    auto* wake = attackOf<CRVSpriteFightCavalryWake>(rider);
    EXPECT_FLOAT_EQ(wake->chargeDestination().x, 600);
    ASSERT_TRUE(rider->fight());
    rider->enableFightBehaviorTree(true);
    runFrames({rider}, 1 / 120.0f, 30,
              [&] { return !rider->getActionByTag(CRVSpriteFightCavalryWake::kPrickTag); });
    ASSERT_NE(rider->getActionByTag(CRVSpriteFightCavalryWake::kPrickTag), nullptr);
    EXPECT_NEAR(rider->getPositionX(), 600, 8.5f); // a frame at most short of it
    rider->interrupt();
    EXPECT_EQ(rider->getActionByTag(CRVSpriteFightCavalryWake::kPrickTag), nullptr);
    EXPECT_EQ(rider->getActionByTag(CRVSpriteFightCavalryWake::kChargeTag), nullptr);
}

} // namespace
