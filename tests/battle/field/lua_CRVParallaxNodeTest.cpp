/*
 * Checks the camera maths and state of the two parallax nodes: zoom and move durations, follow
 * tracking, guided tours and the script binding. Native tests get their nodes from the fixture's
 * make(), script tests create theirs inside a Lua state, and both rely on the same 1000 x 500 view
 * on the shared director. Only the scene zoom test steps the scheduler; the others read the
 * actions, recorded targets and tracking flags straight after a call. Teardown has to undo the
 * director and pool state the tests share.
 */
#include "src/battle/field/lua_CRVParallaxNode.h"

#include "engine/actions/CallFunc.h"
#include "engine/actions/DelayTime.h"
#include "engine/actions/Sequence.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <optional>

using engine::Point;

namespace {

// A 1000 x 500 window; each camera parallax node holds a game layer at the
// origin.
class ParallaxCameraTest : public ::testing::Test {
protected:
    // Frame and design size are equal, so one design unit is one pixel and the screen centre is
    // (500, 250). The expected distances and screen fractions below depend on that.
    ParallaxCameraTest() {
        m_view.setFrameSize(1000, 500);
        m_view.setDesignResolutionSize(1000, 500, engine::ResolutionPolicy::FixedHeight);
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
    }
    // The order matters: the script state closes while the director and pool still exist, and the
    // actions stop while m_nodes still points at live nodes. Clearing the pool comes last because
    // it drops the reference that autorelease() left there.
    ~ParallaxCameraTest() override {
        if (m_state) lua_close(m_state);
        for (engine::Node* node : m_nodes)
            node->stopAllActions();
        engine::Director::sharedDirector()->setOpenGLView(nullptr);
        engine::Director::sharedDirector()->purgeDirector();
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
    }
    // The caller does not own the result; the pool keeps it until teardown. m_layer is replaced by
    // each call, so it belongs to the node made last.
    template <class T> T* make() {
        T* node = new T();
        node->autorelease();
        m_layer = engine::Node::create();
        node->addChild(m_layer);
        node->SetGameLayer(m_layer);
        m_nodes.push_back(node);
        return node;
    }

    // A script state with the battle node's class, closed with the fixture.
    lua_State* scriptState() {
        m_state = luaL_newstate();
        luaL_openlibs(m_state);
        registerCRVParallaxNode(m_state);
        return m_state;
    }

    engine::GLView m_view;
    lua_State* m_state = nullptr;
    engine::Node* m_layer = nullptr;
    std::vector<engine::Node*> m_nodes;
};

// A negative duration is taken as a speed: doubling and halving both last 2 s, although the scale
// differs by 1 and by 0.5. The step to 1.0005 is so small that the requested 3 s shrink to 0, yet
// an action still comes back. A duration of exactly 0 returns null and sets the scale directly.
TEST_F(ParallaxCameraTest, ScaleToTakesTheDurationOrTheSpeedOfTheZoom) {
    struct Case {
        float scale, duration;
        std::optional<float> expected; // none: applied at once
    };
    const Case cases[] = {
        {2.0f, -1.0f, 2.0f}, {0.5f, -1.0f, 2.0f},        {1.0005f, 3.0f, 0.0f},
        {3.0f, 1.5f, 1.5f},  {1.5f, 0.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        auto* node = make<lua_ZRNParallaxNode>();
        engine::FiniteTimeAction* zoom = node->ScaleTo(c.scale, c.duration);
        if (c.expected) {
            ASSERT_NE(zoom, nullptr) << c.scale;
            EXPECT_FLOAT_EQ(zoom->getDuration(), *c.expected) << c.scale;
            // Nothing has stepped the action, so the node still has scale 1 while the recorded
            // scale already holds the target.
            EXPECT_FLOAT_EQ(node->getScaleX(), 1.0f);
        } else {
            EXPECT_EQ(zoom, nullptr);
            EXPECT_FLOAT_EQ(node->getScaleX(), c.scale);
        }
        EXPECT_FLOAT_EQ(node->GetRecordScale(), c.scale);
    }
}

// The negative third argument is a speed, so 600 units at 1200 per second take 0.5 s. Half a unit
// would take about 0.0004 s, but the result must be 0: tiny moves are not animated, though the
// recorded position still shifts by 0.5.
TEST_F(ParallaxCameraTest, MoveToAtASpeedTakesDistanceOverSpeed) {
    struct Case {
        float pointX;
        float expectedDuration;
    };
    // The screen centre shows game-layer x 500; showing x - d there moves by d.
    const Case cases[] = {{500.0f - 600.0f, 0.5f}, {500.0f - 0.5f, 0.0f}};
    for (const Case& c : cases) {
        auto* node = make<lua_CRVParallaxNode>();
        engine::FiniteTimeAction* move =
            node->MoveTo(Point(c.pointX, 250), Point(0.5f, 0.5f), -1200.0f, 1.0f, -1.0f);
        ASSERT_NE(move, nullptr);
        EXPECT_FLOAT_EQ(move->getDuration(), c.expectedDuration);
        EXPECT_FLOAT_EQ(node->GetRecordPosition().x, 500.0f - c.pointX);
    }
}

// The point lies 20 units from the centre at x 500, less than the minimum of 50. The caller still
// gets an action, with duration 0, so the result can be used without a null check.
TEST_F(ParallaxCameraTest, MoveToWithinTheMinimumDistanceStaysAtTheRecordedPosition) {
    auto* node = make<lua_CRVParallaxNode>();
    engine::FiniteTimeAction* move = node->MoveTo(Point(480, 250), Point(0.5f, 0.5f), 2.0f, 1.0f, 50.0f);
    ASSERT_NE(move, nullptr);
    EXPECT_FLOAT_EQ(move->getDuration(), 0.0f);
    EXPECT_EQ(node->GetRecordPosition(), Point(0, 0));
}

// With only one axis scaled the position is left alone; the correction comes once both axes agree.
// The centre then maps to 100 x 2 - 100 = 100 and 50 x 2 - 50 = 50, where it was before.
TEST_F(ParallaxCameraTest, UniformScalingKeepsTheScaleCentreInPlace) {
    auto* node = make<lua_ZRNParallaxNode>();
    node->SetScaleCenter(Point(100, 50));
    node->setScaleX(2);
    EXPECT_EQ(node->getPosition(), Point(0, 0));
    node->setScaleY(2);
    EXPECT_EQ(node->getPosition(), Point(-100, -50));
}

// No action is stepped here, so the node stays put and the screen fraction is simply x / 1000:
// 0.9, 0.82 and 0.7. Leaving the outside state takes a deeper position than entering it, which
// keeps a target near the edge from switching the tour on and off.
TEST_F(ParallaxCameraTest, TheComfortZoneHasHysteresisWhileRecentring) {
    auto* node = make<lua_ZRNParallaxNode>();
    node->StartFollow(Point(900, 250), 1.0f); // screen fraction 0.9: right of the zone
    EXPECT_TRUE(node->GetTrackInfo().m_bOutside);
    node->UpdateFollow(Point(900, 250)); // outside twice: the recentring starts
    ASSERT_TRUE(node->IsGuideSceneDynamic());

    node->UpdateFollow(Point(820, 250)); // inside, but within 0.05 of the edge
    EXPECT_TRUE(node->GetTrackInfo().m_bOutside);
    EXPECT_TRUE(node->IsGuideSceneDynamic());

    node->UpdateFollow(Point(700, 250)); // well inside: the tour stops
    EXPECT_FALSE(node->GetTrackInfo().m_bOutside);
    EXPECT_FALSE(node->IsGuideSceneDynamic());
}

// The tracked node moves from 500 to 530 and the parallax node answers with -30, so it still
// appears at 530 - 30 = 500. This small motion is balanced directly, without a tour.
TEST_F(ParallaxCameraTest, BattleTrackingCompensatesTheTrackedNodesMotion) {
    auto* node = make<lua_CRVParallaxNode>();
    engine::Node* camera = engine::Node::create();
    camera->setPosition(500, 0);
    m_layer->addChild(camera);
    node->StartFollow(camera, engine::PointZero, 1.0f);
    camera->setPosition(530, 0);
    node->Update(0.016f);
    EXPECT_TRUE(node->GetTrackInfo().m_bBalanced);
    EXPECT_EQ(node->getPosition(), Point(-30, 0));
    EXPECT_FALSE(node->IsGuideSceneDynamic());
}

// StartFollow takes the first reading outside the screen and Update the second, which is why one
// update is enough to start the tour.
TEST_F(ParallaxCameraTest, BattleTrackingRecentresANodeOffScreenOnTwoSteps) {
    auto* node = make<lua_CRVParallaxNode>();
    engine::Node* camera = engine::Node::create();
    camera->setPosition(1500, 0); // off screen at once
    m_layer->addChild(camera);
    node->StartFollow(camera, engine::PointZero, 1.0f);
    node->Update(0.016f);
    EXPECT_TRUE(node->IsGuideSceneDynamic());
    EXPECT_FALSE(node->GetTrackInfo().m_bBalanced);
}

// Time never advances, so the count of 3 comes from the stop itself: it runs the callbacks still
// waiting behind their one-second delays.
TEST_F(ParallaxCameraTest, StoppingAGuidedTourCompletesItsSteps) {
    auto* node = make<lua_ZRNParallaxNode>();
    node->StopGuideScene(false); // nothing runs: nothing happens
    int steps = 0;
    auto step = [&steps] { return engine::CallFunc::create([&steps] { ++steps; }); };
    ASSERT_TRUE(node->GuideScene({engine::DelayTime::create(1), step(), engine::DelayTime::create(1), step(),
                                  engine::DelayTime::create(1), step()}));
    EXPECT_TRUE(node->IsGuideScene());
    node->StopGuideScene(false);
    EXPECT_EQ(steps, 3);
    EXPECT_FALSE(node->IsGuideScene());
}

TEST_F(ParallaxCameraTest, AnEmptyTourIsRefusedAndLeavesTheRunningOneAlone) {
    auto* node = make<lua_ZRNParallaxNode>();
    ASSERT_TRUE(node->GuideScene({engine::DelayTime::create(5)}));
    // The pointer serves only for an identity check: the refused call must neither replace nor
    // restart the running tour.
    engine::Action* running = node->getActionByTag(lua_ZRNParallaxNode::kTagGuide);
    EXPECT_FALSE(node->GuideScene({}));
    EXPECT_EQ(node->getActionByTag(lua_ZRNParallaxNode::kTagGuide), running);
    // With false a running tour blocks the request; with true it is ended to make room for the
    // next one.
    EXPECT_FALSE(node->PreGuideScene(false));
    EXPECT_TRUE(node->PreGuideScene(true));
    EXPECT_FALSE(node->IsGuideScene());
}

TEST_F(ParallaxCameraTest, ASceneZoomHoldsScalingUntilItEnds) {
    auto* node = make<lua_ZRNParallaxNode>();
    // The node belongs to no scene, so it is marked as running by hand for the scheduler to
    // advance its zoom. The flag is taken back before teardown.
    node->setRunning(true);
    ASSERT_TRUE(node->ScaleSceneTo(2.0f, 0.5f));
    EXPECT_TRUE(node->IsScaling());
    // A zoom of 0.5 s needs about five steps of 0.1 s. The limit of ten turns a zoom that never
    // ends into a failed expectation instead of an endless loop.
    for (int i = 0; i < 10 && node->IsScaling(); ++i)
        engine::Director::sharedDirector()->getScheduler()->update(0.1f);
    EXPECT_FALSE(node->IsScaling());
    EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
    node->setRunning(false);
}

// The node keeps x and forces y to 0. m_bIsEnter is static and thus shared by all instances, so
// the test leaves the stage again to bring it back to false.
TEST_F(ParallaxCameraTest, TheBattleNodeStaysOnTheGroundAndMarksTheStage) {
    auto* node = make<lua_CRVParallaxNode>();
    node->setPosition(Point(100, 40));
    EXPECT_EQ(node->getPosition(), Point(100, 0));
    EXPECT_FALSE(lua_CRVParallaxNode::m_bIsEnter);
    node->onEnter();
    EXPECT_TRUE(lua_CRVParallaxNode::m_bIsEnter);
    node->onExit();
    EXPECT_FALSE(lua_CRVParallaxNode::m_bIsEnter);
}

TEST_F(ParallaxCameraTest, ScriptsCreateAndMoveTheBattleNode) {
    lua_State* L = scriptState();
    const char* script = "local n = CRVParallaxNode.new()\n"
                         "n:retain()\n"
                         "n:setPosition(100, 40)\n"
                         "local x, y = n:getPosition()\n"
                         "n:setScaleX(2)\n"
                         "n:setScaleY(2)\n"
                         "local zoom = n:ScaleTo(1, 3)\n"
                         "n:release()\n"
                         "return x, y, zoom == nil\n";
    // On failure the error message is on top of the stack, which is what the streamed text reads.
    // On success the three results lie there, with x at -3 and y at -2.
    ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(lua_tonumber(L, -3), 100);
    EXPECT_EQ(lua_tonumber(L, -2), 0);
}

TEST_F(ParallaxCameraTest, ScriptsAddChildrenWithTheirOwnScrollRatio) {
    lua_State* L = scriptState();
    // (child, z, ratio x, ratio y, offset x, offset y) scrolls at the ratio;
    // (child, z) moves with the node; any other form adds nothing.
    const char* script =
        "local n = CRVParallaxNode.new()\n"
        "n:retain()\n"
        "local far, near, odd = CRVParallaxNode.new(), CRVParallaxNode.new(), CRVParallaxNode.new()\n"
        "n:addChild(far, -1, 0.5, 1, 200, 0)\n"
        "n:addChild(near, 2)\n"
        "n:addChild(odd)\n"
        "n:addChild(odd, 1, 0.5)\n"
        "n:setPosition(-100, 0)\n"
        "local fx = far:getPosition()\n"
        "local nx = near:getPosition()\n"
        "local alone = odd:getParent() == nil\n"
        "n:release()\n"
        "return fx, nx, alone\n";
    ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
    // On screen the far child sits at 200 + (-100 x 0.5) = 150, so 250 from
    // its parent at -100.
    EXPECT_EQ(lua_tonumber(L, -3), 250);
    // The near child has no ratio of its own: it keeps position 0 relative to its parent and so
    // follows the parent to -100 on screen.
    EXPECT_EQ(lua_tonumber(L, -2), 0);
    EXPECT_TRUE(lua_toboolean(L, -1));
}

} // namespace
