// Golden pictures of the ui area, 128x128, under tests/engine/render/golden/.
// VEK2_UPDATE_GOLDEN=1 rewrites them (look at them before committing).
#include "GoldenImage.h"
#include "SheetFixture.h"
#include "UiImages.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureCache.h"
#include "engine/ui/NineSliceSprite.h"
#include "engine/ui/ProgressTimer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>

namespace engine {
namespace {

constexpr unsigned kRed = 0xFF0000FFu, kGreen = 0x00FF00FFu, kBlue = 0x0000FFFFu, kYellow = 0xFFFF00FFu,
                   kBlack = 0x000000FFu;

class UiGoldenTest : public test::GLContextTest {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        m_dir = test::makeTempDir("ui_golden");
        m_root = Node::create();
        m_root->retain();
    }
    void TearDown() override {
        m_root->release();
        SpriteFrameCache::purgeSharedSpriteFrameCache();
        TextureCache::purgeSharedTextureCache();
        ShaderCache::purgeSharedShaderCache();
        test::GLContextTest::TearDown();
    }
    FramePixels render() {
        beginFrame();
        m_root->visit();
        m_context->present();
        return m_context->readPixels();
    }
    // The pixel at (x, y) counted from the bottom, as the scene places it.
    static unsigned at(const FramePixels& frame, int x, int y) { return test::pixelAt(frame, x, 127 - y); }
    static std::string golden(const char* name) {
        return std::string("tests/engine/render/golden/") + name + ".png";
    }

    ThreadAutoreleasePool m_pool;
    std::string m_dir;
    Node* m_root = nullptr;
};

// Top row: radial sweeps at 0, 37 and 100 percent; bottom row: bars that
// fill from the left at the same percentages. The picture is four
// quadrants: red top left, green top right, blue bottom left, yellow
// bottom right.
TEST_F(UiGoldenTest, ProgressTimersRadialAndBarAtThreePercentages) {
    const std::string file = test::writeQuadrants(m_dir);
    const float percents[3] = {0, 37, 100};
    for (int i = 0; i < 3; ++i) {
        ProgressTimer* radial = ProgressTimer::create(Sprite::create(file));
        ASSERT_NE(radial, nullptr);
        radial->setPercentage(percents[i]);
        radial->setPosition(24.f + 40 * i, 92);
        m_root->addChild(radial);
        ProgressTimer* bar = ProgressTimer::create(Sprite::create(file));
        bar->setType(ProgressTimer::kTypeBar);
        bar->setMidpoint(Point(0, 0));
        bar->setBarChangeRate(Point(1, 0));
        bar->setPercentage(percents[i]);
        bar->setPosition(24.f + 40 * i, 36);
        m_root->addChild(bar);
    }
    FramePixels frame = render();
    // Radial timers span (8..40, 76..108) + 40 i; centre (24, 92) + 40 i.
    EXPECT_EQ(at(frame, 30, 100), kBlack); // 0 %: nothing
    EXPECT_EQ(at(frame, 18, 100), kBlack);
    EXPECT_EQ(at(frame, 72, 102), kGreen); // 37 %: the first quarter,
    EXPECT_EQ(at(frame, 72, 90), kYellow); // the bottom right near 3 o'clock,
    EXPECT_EQ(at(frame, 66, 80), kBlack);  // not near 6 o'clock,
    EXPECT_EQ(at(frame, 56, 84), kBlack);  // nor the left half
    EXPECT_EQ(at(frame, 56, 100), kBlack);
    for (auto [x, y, rgba] :
         {std::tuple{98, 100, kRed}, {110, 100, kGreen}, {98, 84, kBlue}, {110, 84, kYellow}})
        EXPECT_EQ(at(frame, x, y), rgba) << x << "," << y; // 100 %: all of it
    // Bars span (8..40, 20..52) + 40 i: 37 % of 32 is 11.84 points.
    EXPECT_EQ(at(frame, 10, 44), kBlack);
    EXPECT_EQ(at(frame, 50, 44), kRed);
    EXPECT_EQ(at(frame, 50, 28), kBlue);
    EXPECT_EQ(at(frame, 62, 28), kBlack);
    EXPECT_EQ(at(frame, 118, 28), kYellow);
    EXPECT_TRUE(test::matchesGolden(frame, golden("progress_timers")));
}

// One nine-slice picture at its own size and at two larger ones: the
// corners keep their 6 points, the edges and the centre stretch.
TEST_F(UiGoldenTest, NineSliceAtThreeSizes) {
    const std::string file = test::writeFrame9(m_dir);
    const Rect insets(6, 6, 12, 12);
    const Rect boxes[3] = {{4, 96, 24, 24}, {40, 88, 80, 36}, {4, 8, 120, 60}};
    for (const Rect& box : boxes) {
        NineSliceSprite* sprite = NineSliceSprite::create(file, Rect(), insets);
        ASSERT_NE(sprite, nullptr);
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(box.origin);
        sprite->setContentSize(box.size);
        m_root->addChild(sprite);
    }
    FramePixels frame = render();
    // The large one: corners 6 x 6, edges and centre stretched.
    for (auto [x, y, rgba] : {std::tuple{6, 10, kRed},
                              {64, 10, kGreen},
                              {121, 10, kRed},
                              {64, 65, kGreen},
                              {6, 38, kYellow},
                              {121, 38, kYellow},
                              {64, 38, kBlue},
                              {30, 30, kBlue},
                              {121, 65, kRed}})
        EXPECT_EQ(at(frame, x, y), rgba) << x << "," << y;
    // The middle one: 80 x 36 at (40, 88).
    EXPECT_EQ(at(frame, 42, 90), kRed);
    EXPECT_EQ(at(frame, 80, 106), kBlue);
    EXPECT_EQ(at(frame, 117, 121), kRed);
    EXPECT_TRUE(test::matchesGolden(frame, golden("nine_slice")));
}

// A sheet frame stored turned is cut like the same picture stored plain.
TEST_F(UiGoldenTest, NineSliceOfATurnedFrameDrawsLikeThePlainOne) {
    ASSERT_TRUE(
        SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(test::writeFrame9Sheet(m_dir)));
    auto draw = [&](const char* frameName) {
        m_root->removeAllChildren();
        NineSliceSprite* sprite = NineSliceSprite::createWithSpriteFrameName(frameName, Rect(6, 6, 12, 12));
        EXPECT_NE(sprite, nullptr);
        if (!sprite) return FramePixels();
        sprite->setAnchorPoint(Point(0, 0));
        sprite->setPosition(Point(10, 10));
        sprite->setContentSize(Size(100, 70));
        m_root->addChild(sprite);
        return render();
    };
    const FramePixels plain = draw("plain9.png");
    const FramePixels turned = draw("turned9.png");
    EXPECT_EQ(at(plain, 60, 45), kBlue);
    EXPECT_EQ(at(plain, 12, 12), kRed);
    EXPECT_EQ(at(plain, 12, 45), kYellow);
    EXPECT_EQ(at(plain, 60, 77), kGreen);
    // Away from the cuts (where filtering mixes in the sheet's neighbours)
    // the two agree pixel for pixel.
    auto nearCut = [](int v, std::initializer_list<int> cuts) {
        for (int c : cuts)
            if (std::abs(v - c) <= 2) return true;
        return false;
    };
    int compared = 0;
    for (int y = 0; y < 128; y += 3)
        for (int x = 0; x < 128; x += 3) {
            if (nearCut(x, {10, 16, 104, 110}) || nearCut(y, {10, 16, 74, 80})) continue;
            EXPECT_EQ(at(plain, x, y), at(turned, x, y)) << x << "," << y;
            ++compared;
        }
    EXPECT_GT(compared, 1000);
}

} // namespace
} // namespace engine
