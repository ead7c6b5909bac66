/*
 * Checks how the battle camera eases towards a followed unit, rides it once near, stops at the
 * map's edge, zooms and returns to the map. The camera is one shared object bound to a map layer
 * and a parallax node, so the fixture builds both nodes first and purges the camera after each
 * test. Several tests step the camera by calling its update with a chosen frame time, which makes
 * speeds and distances exact. The delayed zoom and the background test tick the shared scheduler
 * instead and need the parallax node running.
 */
#include "src/battle/field/CRVCamera.h"

#include "src/battle/field/CRVBackgroundSplice.h"
#include "src/battle/field/lua_CRVParallaxNode.h"

#include "engine/actions/CallFunc.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using engine::Point;

namespace {

// A 1000 x 500 window; the camera parallax node at the origin holds a map
// at the origin, and the camera starts at map x 500.
class CameraTest : public ::testing::Test {
protected:
    // shareWith takes the map and the parallax node, so both exist before the camera does. The
    // extra retain, given back in the destructor, keeps the parallax node alive through the test,
    // and with it the map and target below it.
    CameraTest() {
        m_view.setFrameSize(1000, 500);
        m_view.setDesignResolutionSize(1000, 500, engine::ResolutionPolicy::FixedHeight);
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
        m_parallax = lua_CRVParallaxNode::create();
        m_parallax->retain();
        m_map = engine::Node::create();
        m_parallax->addChild(m_map);
        m_camera = CRVCamera::shareWith(m_map, m_parallax);
        m_target = engine::Node::create();
        m_map->addChild(m_target);
    }
    // Actions stop and the camera is purged while the nodes they work on still exist; only then is
    // the retain given back. The view is a member of this fixture, so the director has to drop its
    // pointer before the fixture goes.
    ~CameraTest() override {
        m_parallax->stopAllActions();
        CRVCamera::purge();
        m_parallax->release();
        engine::Director::sharedDirector()->setOpenGLView(nullptr);
        engine::Director::sharedDirector()->purgeDirector();
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    }
    // Goes through whichever node holds the camera at the moment, so positions stay comparable
    // when the camera changes from the map to a target.
    Point cameraWorld() const { return m_camera->getParent()->convertToWorldSpace(m_camera->getPosition()); }

    engine::GLView m_view;
    lua_CRVParallaxNode* m_parallax = nullptr;
    engine::Node* m_map = nullptr;
    engine::Node* m_target = nullptr;
    CRVCamera* m_camera = nullptr;
};

TEST_F(CameraTest, SetUpPutsTheCameraOnTheMapAndHandsItToTheParallaxNode) {
    EXPECT_EQ(m_camera->getParent(), m_map);
    EXPECT_TRUE(m_camera->isOnMap());
    EXPECT_EQ(m_camera->getPosition(), Point(500, 0));
    EXPECT_EQ(m_parallax->GetTrackedNode(), m_camera);
    EXPECT_EQ(m_parallax->GetGameLayer(), m_map);
    EXPECT_EQ(CRVCamera::shareWith(nullptr, nullptr), m_camera);
}

TEST_F(CameraTest, TheFollowSpeedEasesInThenSlowsNearTheTarget) {
    struct Case {
        int frames; // of 0.1 s into the travel
        float distance, expected;
    };
    // Each speed is 200 times a ratio to the power 1.2. After 3 frames the ratio is 0.3 / 0.6 =
    // 0.5, about 87 px/s; at full speed, 90 of 180 px gives the same 0.5. After one frame at 90 px
    // the ease-in still decides: 0.1 / 0.6 gives about 23 px/s.
    const Case cases[] = {
        {0, 500.0f, 0.0f},
        {3, 500.0f, 200.0f * std::pow(0.5f, 1.2f)},
        {9, 500.0f, 200.0f},                              // full speed after 0.6 s
        {9, 90.0f, 200.0f * std::pow(0.5f, 1.2f)},        // slowing within 180 px
        {1, 90.0f, 200.0f * std::pow(0.1f / 0.6f, 1.2f)}, // too early to slow
    };
    for (const Case& c : cases) {
        // Without this stop, StartFollow would ignore the target it already has and the travel
        // time would run on from the case before.
        m_camera->StopFollow();
        // Too far to be reached in nine frames; the distance under test is passed straight to
        // variableSpeed.
        m_target->setPosition(50000, 0);
        m_camera->StartFollow(m_target, false);
        for (int i = 0; i < c.frames; ++i)
            m_camera->update(0.1f);
        EXPECT_NEAR(m_camera->variableSpeed(200, c.distance), c.expected, 1e-3)
            << c.frames << " " << c.distance;
    }
}

TEST_F(CameraTest, TheFirstFrameMovesAtTheEasedSpeedPlusTheTargetsOwn) {
    // Set before StartFollow, so the jump to 1000 does not count as speed of the target; only the
    // 10 px moved afterwards do.
    m_target->setPosition(1000, 0);
    m_camera->StartFollow(m_target, false);
    ASSERT_TRUE(m_camera->isMoving());
    m_target->setPosition(1010, 0); // the target moves 10 px in this frame
    const float dt = 0.1f;
    m_camera->update(dt);
    // The eased part is about 23.3 px/s and the target adds 10 / 0.1 = 100 px/s, so the frame
    // covers about 12.3 px and ends near 512.3.
    const float expected = 500.0f + (200.0f * std::pow(dt / 0.6f, 1.2f) + 10.0f / dt) * dt;
    EXPECT_NEAR(m_camera->getPositionX(), expected, 1e-3);
    EXPECT_FLOAT_EQ(m_camera->getMoveTime(), dt);
}

TEST_F(CameraTest, ANearTargetIsRiddenAtOnceWithoutMoving) {
    m_target->setPosition(504, 0);
    m_camera->StartFollow(m_target, false);
    m_camera->update(0.016f);
    EXPECT_EQ(m_camera->getParent(), m_target);
    EXPECT_FALSE(m_camera->isOnMap());
    EXPECT_FALSE(m_camera->isMoving());
    // The camera changes its parent but not its place: the 4 px gap to the target is kept, not
    // closed by a jump.
    EXPECT_EQ(cameraWorld(), Point(500, 0));
}

TEST_F(CameraTest, FollowingTheCurrentTargetChangesNothing) {
    m_target->setPosition(2000, 0);
    m_camera->StartFollow(m_target, true);
    EXPECT_TRUE(m_camera->isThresholdMode());
    // The target is the same, so the false is not taken over; the null target below leaves the
    // follow as it is too.
    m_camera->StartFollow(m_target, false);
    EXPECT_TRUE(m_camera->isThresholdMode());
    m_camera->StartFollow(nullptr, false);
    EXPECT_EQ(m_camera->getTrackTarget(), m_target);
}

TEST_F(CameraTest, TravellingLeftStopsAtHalfTheWindowFromTheMapsEdge) {
    struct Case {
        float cameraX;
        bool moves;
    };
    // An eased first frame covers about 23.3 * 0.1 = 2.3 px, which would take the camera from 502
    // past the limit of 1000 / 2 = 500, so it stays. From 700 there is room.
    const Case cases[] = {{502.0f, false}, {700.0f, true}};
    for (const Case& c : cases) {
        m_camera->StopFollow();
        m_camera->setPosition(c.cameraX, 0);
        m_target->setPosition(0, 0);
        m_camera->StartFollow(m_target, false);
        m_camera->update(0.1f);
        EXPECT_EQ(m_camera->getPositionX() != c.cameraX, c.moves) << c.cameraX;
    }
}

TEST_F(CameraTest, InThresholdModeASmallMoveOfTheTargetLeavesTheCameraStill) {
    m_camera->setThreshold(Point(0.4f * 100, 0)); // 0.4 tile widths of 100 px
    // Level with the camera: outside threshold mode a target this near would be ridden.
    m_target->setPosition(500, 0);
    m_camera->StartFollow(m_target, true);
    m_target->setPosition(530, 0); // 0.3 tile widths
    m_camera->update(0.1f);
    EXPECT_FALSE(m_camera->isMoving());
    EXPECT_EQ(m_camera->getPositionX(), 500);
    // Now 60 px from where the follow began, beyond the 40 px threshold that the 30 px above
    // stayed within.
    m_target->setPosition(560, 0);
    m_camera->update(0.1f);
    EXPECT_TRUE(m_camera->isMoving());
    EXPECT_EQ(m_camera->getParent(), m_map); // threshold mode never rides
}

TEST_F(CameraTest, AZeroFrameTimeAnswersTheLastSpeed) {
    m_target->setPosition(1000, 0);
    m_camera->StartFollow(m_target, false);
    m_target->setPosition(1020, 0);
    EXPECT_FLOAT_EQ(m_camera->takeTargetSpeedSample(0.1f), 200.0f);
    m_target->setPosition(1030, 0);
    // 10 px in no time has no speed, so the sample before it, 20 / 0.1 = 200, is answered again.
    EXPECT_FLOAT_EQ(m_camera->takeTargetSpeedSample(0.0f), 200.0f);
}

TEST_F(CameraTest, ARecycledTargetLetsTheRidingCameraGoFirst) {
    m_target->setPosition(503, 0);
    m_camera->StartFollow(m_target, false);
    m_camera->update(0.016f);
    ASSERT_EQ(m_camera->getParent(), m_target);
    // The rider keeps its offset of 500 - 503 = -3, so this jump carries it to 797, and going back
    // to the map must not shift it.
    m_target->setPosition(800, 0);
    CRVCamera::releaseNode(m_target);
    EXPECT_EQ(m_camera->getParent(), m_map);
    EXPECT_EQ(m_camera->getTrackTarget(), nullptr);
    EXPECT_EQ(cameraWorld(), Point(797, 0)); // where it rode
}

TEST_F(CameraTest, ZoomsApplyAtOnceOrAfterTheirDelay) {
    m_parallax->setScale(1);
    // With 0 as the first argument the scale is set on the spot, even though the second is 5. The
    // follow-up is not run, or FAIL would report it.
    m_camera->setCameraScale(0, 5, 1.5f, nullptr, engine::CallFunc::create([] { FAIL(); }));
    EXPECT_FLOAT_EQ(m_parallax->getScaleX(), 1.5f);
    EXPECT_EQ(m_parallax->getActionByTag(CRVCamera::kScaleActionTag), nullptr);

    // No scene runs this node, so the flag is set by hand for the timed zoom and cleared again at
    // the end.
    m_parallax->setRunning(true);
    int followUps = 0;
    m_camera->setCameraScale(0.5f, 10, 3.0f, nullptr, nullptr); // replaced below
    m_camera->setCameraScale(0.5f, 1, 2.0f, nullptr, engine::CallFunc::create([&followUps] { ++followUps; }));
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    // 0.9 s is still short of the 1 s in the second argument, so the old scale holds. Eight more
    // ticks reach 1.7 s, past 1 + 0.5 = 1.5 s, when the zoom is complete.
    for (int i = 0; i < 9; ++i)
        scheduler->update(0.1f);
    EXPECT_FLOAT_EQ(m_parallax->getScaleX(), 1.5f);
    for (int i = 0; i < 8; ++i)
        scheduler->update(0.1f);
    EXPECT_FLOAT_EQ(m_parallax->getScaleX(), 2.0f);
    EXPECT_EQ(followUps, 1);
    m_parallax->setRunning(false);
}

TEST_F(CameraTest, TheBattlePansAndSplicesItsBackgroundAsTheCameraFollowsAUnit) {
    std::vector<engine::Node*> pieces;
    for (int j = 0; j < 3; ++j) {
        engine::Node* piece = engine::Node::create();
        piece->setStringTag("gb0_" + std::to_string(j));
        piece->setContentSize(engine::Size(1000, 500));
        m_parallax->addChild(piece, -10, Point(1, 1), Point(1000.0f * j, 0));
        pieces.push_back(piece);
    }
    CRVBackgroundSplice* splice = CRVBackgroundSplice::share();
    // By now the three tagged pieces lie edge to edge at 0, 1000 and 2000 under the node handed
    // over here.
    splice->initWithParent(m_parallax, false);
    m_parallax->onEnter();
    m_target->setPosition(700, 0);
    m_camera->StartFollow(m_target, false);
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    // The camera's update is reached through the scheduler here. The unit moves first, so the
    // frame's speed sample includes its 4 / 0.02 = 200 px/s, and the splice check sees the
    // position after the move.
    for (int frame = 0; frame < 600; ++frame) {
        m_target->setPositionX(m_target->getPositionX() + 4);
        scheduler->update(0.02f);
        splice->checkSplice(0.02f, m_target->getPositionX());
    }
    // The camera caught up, rides the unit and stays centred on screen.
    EXPECT_EQ(m_camera->getParent(), m_target);
    EXPECT_NEAR(cameraWorld().x, 500, 1);
    // The unit ends at 700 + 600 * 4 = 3100, which puts the node near -2600; the tolerance leaves
    // room for the small offset at which the camera rides.
    EXPECT_NEAR(m_parallax->getPositionX(), 500 - m_target->getPositionX(), 6);
    EXPECT_EQ(m_parallax->getPositionY(), 0);
    // 3100 px walked: the pieces passed were moved to the front.
    EXPECT_EQ(pieces[0]->getPositionX(), 3000);
    // A passed piece moves on by the whole row, 3 * 1000 px: the first from 0 to 3000, this one
    // from 1000 to 4000.
    EXPECT_EQ(pieces[1]->getPositionX(), 4000);
    EXPECT_EQ(splice->getCurrentPiece(0), 0);
    m_camera->setCameraScale(0, 0, 1.5f, nullptr, nullptr);
    EXPECT_FLOAT_EQ(m_parallax->getScaleX(), 1.5f);
    m_parallax->onExit();
    CRVBackgroundSplice::purge();
}

} // namespace
