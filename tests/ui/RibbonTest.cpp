// The ribbon's simulation and wave motor, the quadrant test, the motion
// trail's stage-bound update, and a golden picture of a ribbon after 30
// steps. VEK2_UPDATE_GOLDEN=1 rewrites tests/ui/golden/.
#include "GoldenImage.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/director/Scheduler.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Texture2D.h"
#include "src/ui/MotionSilk.h"
#include "src/ui/MotionTrail.h"
#include "src/ui/lua_Method.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using engine::Point;

// Builds RGBA pixels in memory and hands back an autoreleased texture, so a pool must exist and a
// caller that wants to keep the texture has to retain it. The width must be at least 2, because
// the red ramp divides by w - 1.
engine::Texture2D* bandTexture(int w, int h) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &pixels[(y * w + x) * 4];
            // Integer arithmetic makes the ramp run from 0 to exactly 255. At w = 100, x = 50
            // gives 255 * 50 / 99 = 128 and x = 99 gives 255.
            p[0] = static_cast<unsigned char>(255 * x / (w - 1));
            // Green splits the band across its height. With h = 8, rows 0 to 3 get 200 and rows 4
            // to 7 get 60, so a flipped ribbon shows in a picture.
            p[1] = static_cast<unsigned char>(y < h / 2 ? 200 : 60);
            p[2] = 255;
            p[3] = 255;
        }
    auto* texture = new engine::Texture2D();
    texture->initWithData(pixels.data(), engine::PixelFormat::RGBA8888, w, h, engine::Size(w, h));
    texture->autorelease();
    return texture;
}

float distance(const Point& a, const Point& b) {
    return std::sqrt((a - b).lengthSquared());
}

class RibbonTest : public ::testing::Test {
protected:
    // The destructor body runs before the members are destroyed, so the director is purged while
    // m_pool still exists.
    ~RibbonTest() override { engine::Director::sharedDirector()->purgeDirector(); }
    // Hangs the new ribbon under a fresh host node. The result of create goes to addChild
    // unchecked, so param needs at least one pitch. A second call replaces m_host, and the tests
    // use the earlier ribbon no further after that.
    MotionSilk* silk(const SilkParam& param) {
        MotionSilk* s = MotionSilk::create(bandTexture(100, 8), param);
        m_host = engine::Node::create();
        m_host->addChild(s);
        return s;
    }
    engine::ThreadAutoreleasePool m_pool;
    engine::Node* m_host = nullptr;
};

TEST_F(RibbonTest, JointsHoldTheirSpacingAndThePointsBetweenLieOnTheirLine) {
    SilkParam param;
    param.pitchCount = 10;
    param.jointCount = 4;
    param.gravity = -400;
    MotionSilk* s = silk(param);
    // Ten pitches need eleven nodes, counting both ends. The texture is 100 wide, so the rest
    // length is 100 / 10 = 10.
    ASSERT_EQ(s->getNodes().size(), 11u);
    const float rest = s->getNodes()[1].restLength;
    EXPECT_FLOAT_EQ(rest, 10.0f);
    // Twenty steps of 1/60 s, a third of a second, let gravity act before the spacing is measured.
    for (int i = 0; i < 20; ++i)
        s->update(1.0f / 60);
    const auto& n = s->getNodes();
    // The joints are 3, 6, 9 and 10; the last span is held at 3 rest lengths.
    EXPECT_NEAR(distance(n[0].current, n[3].current), 3 * rest, 1e-3f);
    EXPECT_NEAR(distance(n[3].current, n[6].current), 3 * rest, 1e-3f);
    // Nodes 9 and 10 are neighbours, 10 apart at rest, yet the expected distance is 30, the same
    // as between two joints that have nodes between them.
    EXPECT_NEAR(distance(n[9].current, n[10].current), 3 * rest, 1e-3f);
    EXPECT_LT(n[10].current.y, n[0].current.y) << "gravity pulls the free end down";
    // Node 4 lies a third of the way from joint 3 to joint 6.
    const Point third = n[3].current + (n[6].current - n[3].current) * (1.0f / 3);
    EXPECT_NEAR(n[4].current.x, third.x, 1e-3f);
    EXPECT_NEAR(n[4].current.y, third.y, 1e-3f);
}

TEST_F(RibbonTest, WithoutGravityInertiaOrForceTheRibbonKeepsStill) {
    SilkParam param;
    param.pitchCount = 8;
    param.jointCount = 3;
    param.gravity = -400;
    MotionSilk* s = silk(param);
    // The gravity of -400 stays in the parameters, so this test also shows that the switch
    // overrides them.
    s->setNoGravity(true);
    s->setNoInertia(true);
    // A copy, not a reference: the steps below change the ribbon's nodes, and a reference would
    // compare them with themselves.
    const std::vector<MotionSilk::Node> before = s->getNodes();
    for (int i = 0; i < 10; ++i)
        s->update(1.0f / 60);
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(s->getNodes()[i].current.x, before[i].current.x, 1e-4f) << i;
        EXPECT_NEAR(s->getNodes()[i].current.y, before[i].current.y, 1e-4f) << i;
    }
}

TEST_F(RibbonTest, OneJointOrCoincidentJointsDoNotBreakTheStep) {
    SilkParam param;
    param.pitchCount = 4;
    param.jointCount = 1;
    param.gravity = -100;
    MotionSilk* one = silk(param);
    one->update(1.0f / 60);
    // Four pitches on a 100 wide texture put node 4 at x = 100. With a single joint one step must
    // leave that x exactly as it was.
    EXPECT_EQ(one->getNodes()[4].current.x, 100.0f);
    // Four pitches give five points, fewer than the nine joints asked for. Joints that fall on one
    // point have no distance between them, and a division by that zero length would show as NaN or
    // infinity in the check below.
    param.jointCount = 9; // more joints than points
    MotionSilk* many = silk(param);
    for (int i = 0; i < 5; ++i)
        many->update(1.0f / 60);
    for (const MotionSilk::Node& node : many->getNodes())
        EXPECT_TRUE(std::isfinite(node.current.x) && std::isfinite(node.current.y));
}

TEST_F(RibbonTest, TheWaveMotorDrivesItsNodeAndTheMotionTravels) {
    SilkParam param;
    param.pitchCount = 6;
    MotionSilk* s = silk(param);
    WaveParam wave;
    // Six pitches give nodes 0 to 6, so 40 has to be brought down to 6.
    wave.motorNode = 40;
    wave.swing = 10;
    // Both speeds are equal, so the phase gains 90 in one second whichever of them applies.
    wave.speedUp = wave.speedDown = 90;
    s->setWave(wave);
    EXPECT_EQ(s->getWave()->motorNode, 6) << "beyond the last node: the last";
    wave.motorNode = 2;
    wave.angle = 90;
    s->setWave(wave);
    // Taken after the angle of 90 has been applied once. If setWave turned the rest positions on
    // every call, the second call with the same angle would move this point again.
    const Point origin = s->getNodes()[3].origin;
    s->setWave(wave);
    EXPECT_NEAR(s->getNodes()[3].origin.x, origin.x, 1e-4f) << "setting the wave again turns nothing again";
    EXPECT_NEAR(s->getNodes()[3].origin.y, origin.y, 1e-4f);
    s->setRunWave(true);
    // One second at speed 90 brings the phase to 90, where the motor node is a full swing of 10
    // away from its origin.
    s->update(1.0f); // phase 90
    EXPECT_FLOAT_EQ(s->getMotorPhase(), 90.0f);
    const MotionSilk::Node& motor = s->getNodes()[2];
    EXPECT_NEAR(distance(motor.current, motor.origin), 10.0f, 1e-3f);
    s->update(1.0f);
    // One step later the node after the motor repeats the motor's last offset.
    const MotionSilk::Node& next = s->getNodes()[3];
    EXPECT_NEAR(distance(next.current, next.origin), 10.0f, 1e-3f);
}

// Needs no fixture, since isInQuadrant is called without an object.
TEST(QuadrantTest, BoundsBelongToBothNeighbours) {
    struct Case {
        int quadrant;
        float angle;
        bool inside;
    };
    // 90 counts for quadrants 1 and 2, and 180 and 360 are still inside 3 and 4. An angle of 200
    // is past the end of quadrant 2, and 0 is not in 3.
    const Case cases[] = {{1, 90, true},  {2, 90, true},   {3, 0, false}, {1, 45, true},
                          {4, 360, true}, {2, 200, false}, {3, 180, true}};
    for (const Case& c : cases)
        EXPECT_EQ(lua_Method::isInQuadrant(c.quadrant, c.angle), c.inside) << c.quadrant << " " << c.angle;
}

TEST_F(RibbonTest, AResetRibbonDrawsNothing) {
    MotionSilk* s = silk(SilkParam{});
    // The default parameters give 51 points, one more than the number of pitches.
    EXPECT_EQ(s->getPointCount(), 51);
    s->reset();
    EXPECT_EQ(s->getPointCount(), 0);
    // Calls create directly, because silk would pass the null result on to addChild.
    EXPECT_EQ(MotionSilk::create(bandTexture(8, 8), SilkParam{0}), nullptr) << "no pitches: no ribbon";
}

TEST_F(RibbonTest, TheTrailUpdatesOnlyOnStage) {
    MotionTrail* trail = MotionTrail::create(0.5f, 1, 4, engine::Color3B{255, 255, 255}, bandTexture(8, 8));
    ASSERT_NE(trail, nullptr);
    engine::Scheduler* scheduler = engine::Director::sharedDirector()->getScheduler();
    // The trail has a position but no running scene, so the scheduler step below must record
    // nothing.
    trail->setPosition(Point(10, 10));
    scheduler->update(0.1f);
    EXPECT_EQ(trail->getPointCount(), 0u);
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(trail);
    // The scene is entered by hand instead of being run by the director. From here on the
    // scheduler reaches the trail.
    scene->onEnter();
    scheduler->update(0.1f);
    trail->setPosition(Point(30, 10));
    scheduler->update(0.1f);
    // One point for each of the two steps on stage, at (10, 10) and (30, 10).
    EXPECT_EQ(trail->getPointCount(), 2u);
    scene->onExit();
    // After onExit the trail moves another 30 points. Were it still scheduled, the next step would
    // make a third point.
    trail->setPosition(Point(60, 10));
    scheduler->update(0.1f);
    EXPECT_EQ(trail->getPointCount(), 2u);
    EXPECT_EQ(MotionTrail::create(0, 1, 4, engine::Color3B{}, bandTexture(8, 8)), nullptr);
}

class RibbonGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view.setFrameSize(128, 128);
        // A fatal failure in SetUp skips the test body, while TearDown still runs.
        ASSERT_TRUE(m_view.createHeadlessContext()) << "no headless GL ES 2.0 context";
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
    }
    void TearDown() override {
        // The pool goes first, so autoreleased nodes and textures are let go while the shader
        // cache, the director and the context in m_view still exist.
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
        engine::ShaderCache::purgeSharedShaderCache();
        engine::Director::sharedDirector()->purgeDirector();
    }
    engine::ThreadAutoreleasePool m_pool;
    engine::GLView m_view;
};

TEST_F(RibbonGLTest, GoldenRibbonAfterThirtySteps) {
    engine::Node* root = engine::Node::create();
    SilkParam param;
    param.pitchCount = 12;
    param.jointCount = 4;
    param.gravity = -6000;
    param.damping = 0.9f;
    MotionSilk* s = MotionSilk::create(bandTexture(80, 10), param);
    ASSERT_NE(s, nullptr);
    // The texture is 80 wide, so at rest the ribbon covers x = 24 to 104 and stays inside the 128
    // wide view.
    s->setPosition(Point(24, 100));
    root->addChild(s);
    // The steps have a fixed length and do not depend on real time, so each run draws the ribbon
    // in the same state, half a second in.
    for (int i = 0; i < 30; ++i)
        s->update(1.0f / 60);
    // The tree is drawn between beginFrame and present, and the pixels are read after that.
    m_view.beginFrame();
    root->visit();
    m_view.present();
    EXPECT_TRUE(engine::test::matchesGolden(m_view.getEglContext()->readPixels(),
                                            "tests/ui/golden/ribbon_30_steps.png"));
}

} // namespace
