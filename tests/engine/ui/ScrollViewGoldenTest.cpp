// A scroll view cuts its content to its own box: a golden picture of a
// 64 x 64 view over a 128 x 128 content of four coloured quadrants,
// scrolled to the content's centre, inside a scissor box set around it.
#include "GoldenImage.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollView.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr unsigned kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kYellow = 0xFFFF00FFu,
                   kBlack = 0x000000FFu, kBack = 0x282878FFu;

class ScrollViewGoldenTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view.setFrameSize(128, 128);
        m_view.setDesignResolutionSize(128, 128, ResolutionPolicy::FixedHeight);
        ASSERT_TRUE(m_view.createHeadlessContext()) << "no headless GL ES 2.0 context";
        Director::sharedDirector()->setOpenGLView(&m_view);
    }
    void TearDown() override {
        Director::sharedDirector()->purgeDirector();
        ShaderCache::purgeSharedShaderCache();
    }
    static unsigned at(const FramePixels& frame, int x, int y) { return test::pixelAt(frame, x, 127 - y); }

    ThreadAutoreleasePool m_pool;
    GLView m_view;
};

TEST_F(ScrollViewGoldenTest, TheContentIsCutToTheViewsBox) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{40, 40, 120, 255}));
    ScrollView* scroll = ScrollView::create(Size(64, 64));
    scroll->setPosition(Point(40, 24));
    scroll->setContentSize(Size(128, 128));
    const Color4B colours[4] = {{0, 0, 255, 255}, {255, 255, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}};
    for (int i = 0; i < 4; ++i) {
        LayerColor* quadrant = LayerColor::create(colours[i], 64, 64);
        quadrant->setPosition(Point(64.f * (i % 2), 64.f * (i / 2)));
        scroll->getContainer()->addChild(quadrant);
    }
    scroll->setContentOffset(Point(-32, -32));
    scene->addChild(scroll);
    // A scissor box already set (as an enclosing clip would) that the view
    // cuts further and restores after its visit.
    m_view.setScissorEnabled(true);
    m_view.setScissorInPoints(0, 0, 96, 128);

    Director::sharedDirector()->runWithScene(scene);
    Director::sharedDirector()->mainLoop();
    FramePixels frame = m_view.getEglContext()->readPixels();
    EXPECT_EQ(m_view.getScissorRect(), Rect(0, 0, 96, 128));
    // The view spans x 40..104 (cut at 96), y 24..88; the content's centre
    // sits at (72, 56).
    EXPECT_EQ(at(frame, 50, 70), kRed);
    EXPECT_EQ(at(frame, 90, 70), kGreen);
    EXPECT_EQ(at(frame, 50, 30), kBlue);
    EXPECT_EQ(at(frame, 90, 30), kYellow);
    EXPECT_EQ(at(frame, 100, 30), kBlack); // beyond the outer scissor: not drawn
    EXPECT_EQ(at(frame, 50, 92), kBack);   // above the view
    EXPECT_EQ(at(frame, 36, 30), kBack);   // left of it
    EXPECT_TRUE(test::matchesGolden(frame, "tests/engine/render/golden/scroll_view_clip.png"));
}

} // namespace
} // namespace engine
