// Whole frames through the director and its GL view: colour and gradient
// layers, the scissor box in points, the 2D projection over the design
// resolution, and the screenshot.
#include "GoldenImage.h"
#include "SheetFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/LayerGradient.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Image.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Draws its children inside a scissor box given in points.
class ScissorNode : public Node {
public:
    Rect box;
    // The scissor state belongs to the view and not to this node, so it is switched on just around
    // the children and off again, or whatever is drawn next would be clipped too.
    void visit() override {
        GLView* view = Director::sharedDirector()->getOpenGLView();
        view->setScissorEnabled(true);
        view->setScissorInPoints(box.origin.x, box.origin.y, box.size.width, box.size.height);
        Node::visit();
        view->setScissorEnabled(false);
    }
};

class DirectorFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        // 128x128 pixels showing a 256x256 design: one point is half a pixel.
        m_view.setFrameSize(128, 128);
        m_view.setDesignResolutionSize(256, 256, ResolutionPolicy::FixedHeight);
        ASSERT_TRUE(m_view.createHeadlessContext()) << "no headless GL ES 2.0 context";
        Director::sharedDirector()->setOpenGLView(&m_view);
    }
    void TearDown() override {
        // The director was given the address of m_view, a member of this fixture, so it is purged
        // while the view and its GL context still exist.
        Director::sharedDirector()->purgeDirector();
        ShaderCache::purgeSharedShaderCache();
    }

    ThreadAutoreleasePool m_pool;
    GLView m_view;
};

TEST_F(DirectorFrameTest, LayersAndScissorOverTheDesignResolution) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{40, 40, 120, 255}));
    LayerGradient* gradient = LayerGradient::create(Color4B{255, 0, 0, 255}, Color4B{0, 0, 255, 255});
    gradient->setContentSize(Size(128, 256));
    // Covers points 128 to 256 across, which are pixels 64 to 128: the right half of the frame at
    // full height.
    gradient->setPosition(128, 0);
    scene->addChild(gradient);
    LayerColor* half = LayerColor::create(Color4B{255, 255, 255, 128}, 96, 96);
    // Lands on pixels 8 to 56 across and 72 to 120 up from the bottom, clear of the scissor box,
    // and blends with the layer beneath at about half strength.
    half->setPosition(16, 144);
    scene->addChild(half);
    auto* scissor = new ScissorNode();
    scissor->init();
    // The box spans points 32 to 96, pixels 16 to 48, while the green layer would fill pixels 0 to
    // 64. Of the samples below, 30 is inside the box; 10 and 50 lie on the layer but are cut off.
    scissor->box = Rect(32, 32, 64, 64);
    scissor->addChild(LayerColor::create(Color4B{0, 255, 0, 255}, 128, 128));
    scene->addChild(scissor);
    // Drops the reference from new; the scene keeps its own through addChild.
    scissor->release();

    Director::sharedDirector()->runWithScene(scene);
    Director::sharedDirector()->mainLoop();
    FramePixels frame = m_view.getEglContext()->readPixels();
    // Pixels are packed as RGBA with red in the top byte: 40, 40, 120, 255 is 28 28 78 FF. Rows
    // count from the top, hence 128 - y for heights measured from the bottom.
    EXPECT_EQ(test::pixelAt(frame, 2, 2), 0x282878FFu);         // the full-size layer
    EXPECT_EQ(test::pixelAt(frame, 30, 128 - 30), 0x00FF00FFu); // inside the scissor box
    EXPECT_EQ(test::pixelAt(frame, 10, 128 - 10), 0x282878FFu); // outside it
    EXPECT_EQ(test::pixelAt(frame, 50, 128 - 50), 0x282878FFu);
    EXPECT_GT(test::pixelAt(frame, 96, 2) >> 24, 200u);           // gradient: red at the top
    EXPECT_GT((test::pixelAt(frame, 96, 125) >> 8) & 0xFF, 200u); // blue at the bottom
    EXPECT_TRUE(test::matchesGolden(frame, "tests/engine/render/golden/director_layers.png"));

    const std::string path = test::makeTempDir("director") + "/shot.png";
    ASSERT_TRUE(m_view.saveFrameToPNG(path));
    Image shot;
    ASSERT_TRUE(shot.initWithImageFile(path));
    EXPECT_EQ(shot.getWidth(), 128);
    EXPECT_EQ(shot.getChannels(), 3);
    // The screenshot has three bytes a pixel, so this is byte 776, the blue of column 2 in row 2,
    // which is the base layer's 120.
    EXPECT_EQ(shot.getData()[(2 * 128 + 2) * 3 + 2], 120);
}

TEST(DirectorWithoutGLTest, RunsFramesAndDrawsNothing) {
    ThreadAutoreleasePool pool;
    GLView view;
    view.setFrameSize(64, 64);
    // No context was created for this view, so saving a frame has to fail, while the main loop
    // must still run and count its frames.
    EXPECT_FALSE(view.hasGLContext());
    EXPECT_FALSE(view.saveFrameToPNG(test::makeTempDir("nogl") + "/none.png"));
    Director::sharedDirector()->setOpenGLView(&view);
    Director::sharedDirector()->runWithScene(Scene::create());
    Director::sharedDirector()->mainLoop();
    Director::sharedDirector()->mainLoop();
    EXPECT_EQ(Director::sharedDirector()->getTotalFrames(), 2u);
    // view is a local variable, so the shared director has to let go of it before the test
    // returns.
    Director::sharedDirector()->purgeDirector();
}

} // namespace
} // namespace engine
