// Golden pictures of small scenes, 128x128. VEK2_UPDATE_GOLDEN=1 rewrites
// the pictures under tests/engine/render/golden/ (look at them before
// committing).
#include "GoldenImage.h"
#include "SheetFixture.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/render/GL.h"
#include "engine/render/GLState.h"
#include "engine/render/ShaderCache.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/RenderTexture.h"
#include "engine/sprite/Image.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/SpriteBatchNode.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/TextureAtlas.h"
#include "engine/sprite/TextureCache.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

class GoldenSceneTest : public test::GLContextTest {
protected:
    void SetUp() override {
        test::GLContextTest::SetUp();
        m_dir = test::makeTempDir("golden");
        ASSERT_TRUE(
            SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(test::writeSheet(m_dir)));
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
        m_root->visit();
        m_context->present();
        return m_context->readPixels();
    }
    static std::string golden(const char* name) {
        return std::string("tests/engine/render/golden/") + name + ".png";
    }

    ThreadAutoreleasePool m_pool;
    std::string m_dir;
    Node* m_root = nullptr;
};

TEST_F(GoldenSceneTest, SpritesFromARotatedSheetFrameFlippedAndTinted) {
    // Left: as stored (green top, blue bottom); middle: flipped in Y;
    // right: tinted yellow at half opacity over white (green stays green,
    // blue turns black: light green over grey).
    Sprite* plain = Sprite::createWithSpriteFrameName("updown.png");
    Sprite* flipped = Sprite::createWithSpriteFrameName("ud");
    Sprite* tinted = Sprite::createWithSpriteFrameName("updown.png");
    ASSERT_TRUE(plain && flipped && tinted);
    EXPECT_EQ(plain->getContentSize(), Size(16, 32));
    plain->setPosition(24, 64);
    flipped->setPosition(64, 64);
    flipped->setFlipY(true);
    flipped->setScale(2);
    DrawNode* white = DrawNode::create();
    const Point box[4] = {{92, 40}, {116, 40}, {116, 88}, {92, 88}};
    white->drawPolygon(box, 4, Color4F(1, 1, 1, 1), 0, Color4F());
    tinted->setPosition(104, 64);
    tinted->setColor(Color3B{255, 255, 0});
    tinted->setOpacity(128);
    Sprite* dot = Sprite::createWithSpriteFrameName("dot.png");
    dot->setPosition(64, 16);
    dot->setFlipX(true);
    for (Node* n : {static_cast<Node*>(plain), static_cast<Node*>(flipped), static_cast<Node*>(white),
                    static_cast<Node*>(tinted), static_cast<Node*>(dot)})
        m_root->addChild(n);
    FramePixels frame = render();
    auto near = [](unsigned rgba, unsigned rgb) {
        for (int shift : {8, 16, 24})
            if (std::abs(int((rgba >> shift) & 0xFF) - int((rgb >> (shift - 8)) & 0xFF)) > 2) return false;
        return true;
    };
    EXPECT_TRUE(near(test::pixelAt(frame, 104, 128 - 72), 0x80FF80u)); // tinted, upper half
    EXPECT_TRUE(near(test::pixelAt(frame, 104, 128 - 56), 0x808080u)); // tinted, lower half
    // Spot checks that do not depend on the golden file.
    EXPECT_EQ(test::pixelAt(frame, 24, 128 - 72), 0x00FF00FFu); // plain, upper half
    EXPECT_EQ(test::pixelAt(frame, 24, 128 - 56), 0x0000FFFFu); // plain, lower half
    EXPECT_EQ(test::pixelAt(frame, 64, 128 - 80), 0x0000FFFFu); // flipped: blue on top
    EXPECT_EQ(test::pixelAt(frame, 64, 128 - 48), 0x00FF00FFu);
    EXPECT_TRUE(test::matchesGolden(frame, golden("sprite_frames")));
}

TEST_F(GoldenSceneTest, BatchNodeDrawsItsSpritesInZOrderInOneCall) {
    Texture2D* sheet = TextureCache::sharedTextureCache()->addImage(m_dir + "/sheet.png");
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(sheet, 4);
    ASSERT_NE(batch, nullptr);
    batch->setPosition(8, 8);
    for (int i = 0; i < 6; ++i) {
        Sprite* s = Sprite::createWithSpriteFrameName(i % 2 ? "red.png" : "updown.png");
        s->setPosition(20.f + i * 16, 40.f + i * 8);
        s->setRotation(i * 15.f);
        batch->addChild(s, 6 - i);
        EXPECT_EQ(s->getBatchNode(), batch);
    }
    Sprite* hidden = Sprite::createWithSpriteFrameName("red.png");
    hidden->setVisible(false);
    batch->addChild(hidden);
    m_root->addChild(batch);
    GLState::resetDrawCount();
    FramePixels frame = render();
    EXPECT_EQ(GLState::getDrawCount(), 1u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 6u);
    EXPECT_TRUE(test::matchesGolden(frame, golden("batch_node")));
}

TEST_F(GoldenSceneTest, DrawNodeDotsSegmentsAndPolygons) {
    DrawNode* d = DrawNode::create();
    d->drawDot(Point(24, 100), 12, Color4F(1, 0.5f, 0, 1));
    d->drawSegment(Point(48, 96), Point(116, 112), 4, Color4F(0, 0.8f, 1, 1));
    const Point tri[3] = {{16, 16}, {60, 16}, {38, 60}};
    d->drawPolygon(tri, 3, Color4F(0.2f, 0.9f, 0.2f, 1), 2, Color4F(1, 1, 1, 1));
    const Point square[4] = {{72, 20}, {112, 20}, {112, 60}, {72, 60}};
    d->drawPolygon(square, 4, Color4F(0, 0, 1, 0.5f), 0, Color4F());
    m_root->addChild(d);
    EXPECT_TRUE(test::matchesGolden(render(), golden("draw_node")));
}

// Clipping: a disc stencil over a red square and a sprite stencil with an
// alpha threshold; inverted and plain.
TEST_F(GoldenSceneTest, ClippingPlainInvertedAndAlphaThreshold) {
    auto makeSquare = [](const Color4F& c) {
        DrawNode* n = DrawNode::create();
        const Point sq[4] = {{0, 0}, {56, 0}, {56, 56}, {0, 56}};
        n->drawPolygon(sq, 4, c, 0, Color4F());
        return n;
    };
    struct Case {
        Point position;
        bool inverted;
    };
    for (const Case& c : {Case{Point(4, 68), false}, Case{Point(68, 68), true}}) {
        DrawNode* disc = DrawNode::create();
        disc->drawDot(Point(28, 28), 20, Color4F(1, 1, 1, 1));
        ClippingNode* clip = ClippingNode::create(disc);
        clip->setInverted(c.inverted);
        clip->setPosition(c.position);
        clip->addChild(makeSquare(Color4F(1, 0, 0, 1)));
        m_root->addChild(clip);
    }
    // A 16x16 piece of the sheet: opaque white in its top-left 8x8, clear
    // elsewhere. Scaled 3 times, only the white 24x24 may clip through
    // with the threshold 0.5 (without it, the whole 48x48 quad would).
    Texture2D* sheet = TextureCache::sharedTextureCache()->addImage(m_dir + "/sheet.png");
    Sprite* stencil = Sprite::createWithTexture(sheet, Rect(48, 0, 16, 16));
    stencil->setScale(3);
    stencil->setPosition(28, 28);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(4, 4);
    clip->addChild(makeSquare(Color4F(0, 1, 0, 1)));
    m_root->addChild(clip);
    // Nested: an outer disc and an inner square stencil.
    DrawNode* outer = DrawNode::create();
    outer->drawDot(Point(96, 36), 24, Color4F(1, 1, 1, 1));
    ClippingNode* outerClip = ClippingNode::create(outer);
    DrawNode* innerStencil = DrawNode::create();
    const Point half[4] = {{96, 0}, {128, 0}, {128, 64}, {96, 64}};
    innerStencil->drawPolygon(half, 4, Color4F(1, 1, 1, 1), 0, Color4F());
    ClippingNode* innerClip = ClippingNode::create(innerStencil);
    DrawNode* fill = DrawNode::create();
    const Point all[4] = {{64, 0}, {128, 0}, {128, 64}, {64, 64}};
    fill->drawPolygon(all, 4, Color4F(1, 1, 0, 1), 0, Color4F());
    innerClip->addChild(fill);
    outerClip->addChild(innerClip);
    m_root->addChild(outerClip);
    FramePixels frame = render();
    EXPECT_EQ(test::pixelAt(frame, 32, 128 - 96), 0xFF0000FFu);  // inside the plain disc
    EXPECT_EQ(test::pixelAt(frame, 6, 128 - 70), 0x000000FFu);   // plain corner clipped
    EXPECT_EQ(test::pixelAt(frame, 96, 128 - 96), 0x000000FFu);  // inverted: disc cut out
    EXPECT_EQ(test::pixelAt(frame, 70, 128 - 70), 0xFF0000FFu);  // inverted corner kept
    EXPECT_EQ(test::pixelAt(frame, 10, 128 - 48), 0x00FF00FFu);  // alpha test: white texels
    EXPECT_EQ(test::pixelAt(frame, 40, 128 - 16), 0x000000FFu);  // alpha test: clear texels
    EXPECT_EQ(test::pixelAt(frame, 100, 128 - 36), 0xFFFF00FFu); // nested: both
    EXPECT_EQ(test::pixelAt(frame, 90, 128 - 36), 0x000000FFu);  // nested: outer only
    EXPECT_TRUE(test::matchesGolden(frame, golden("clipping")));
}

TEST_F(GoldenSceneTest, RenderTextureSavesPngAndJpegAndShowsUpright) {
    RenderTexture* rt = RenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    Sprite* s = Sprite::createWithSpriteFrameName("updown.png");
    s->setPosition(16, 16);
    rt->beginWithClear(0, 0, 0, 1);
    s->visit();
    rt->end();
    ASSERT_TRUE(rt->saveToFile(m_dir + "/rt.png"));
    ASSERT_TRUE(rt->saveToFile(m_dir + "/rt.jpg"));
    Image png, jpg;
    ASSERT_TRUE(png.initWithImageFile(m_dir + "/rt.png"));
    ASSERT_TRUE(jpg.initWithImageFile(m_dir + "/rt.jpg"));
    EXPECT_EQ(png.getWidth(), 32);
    EXPECT_EQ(jpg.getChannels(), 3);
    // Top row of the picture is the sprite's green half.
    EXPECT_EQ(png.getData()[(2 * 32 + 16) * 4 + 1], 255);
    EXPECT_EQ(png.getData()[(29 * 32 + 16) * 4 + 2], 255);
    rt->setPosition(64, 64);
    m_root->addChild(rt);
    FramePixels frame = render();
    EXPECT_EQ(test::pixelAt(frame, 64, 128 - 72), 0x00FF00FFu);
    EXPECT_EQ(test::pixelAt(frame, 64, 128 - 56), 0x0000FFFFu);
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Layers that cannot change a pixel are not drawn (unless they are a
// stencil, which every fragment writes); opaque ones are drawn unblended.
TEST_F(GoldenSceneTest, ClearLayersAreSkippedAndOpaqueOnesDrawnUnblended) {
    struct Case {
        Color4B color;
        BlendFunc blend;
        unsigned draws;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, kBlendAlphaNonPremultiplied, 0},    // the battle's darkening layers, clear
        {{255, 0, 0, 0}, kBlendAlphaNonPremultiplied, 0},  // colour without alpha adds nothing
        {{0, 0, 0, 0}, kBlendAlphaPremultiplied, 0},       // premultiplied black, clear
        {{255, 0, 0, 0}, kBlendAlphaPremultiplied, 1},     // premultiplied: the colour adds
        {{255, 0, 0, 0}, BlendFunc{GL_ONE, GL_ZERO}, 1},   // replaces the destination
        {{0, 0, 0, 1}, kBlendAlphaNonPremultiplied, 1},    // barely visible, still drawn
        {{0, 0, 255, 255}, kBlendAlphaNonPremultiplied, 1} // opaque
    };
    for (const Case& c : cases) {
        LayerColor* layer = LayerColor::create(c.color, 128, 128);
        layer->setBlendFunc(c.blend);
        m_root->removeAllChildren();
        m_root->addChild(layer);
        GLState::resetDrawCount();
        FramePixels frame = render();
        EXPECT_EQ(GLState::getDrawCount(), c.draws) << int(c.color.r) << " " << int(c.color.a);
        if (c.color.a == 255) {
            EXPECT_EQ(test::pixelAt(frame, 64, 64), 0x0000FFFFu);
            EXPECT_FALSE(glIsEnabled(GL_BLEND));
        }
    }
    // A clear layer as a stencil still cuts its shape.
    m_root->removeAllChildren();
    LayerColor* stencil = LayerColor::create(Color4B{0, 0, 0, 0}, 64, 128);
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->addChild(LayerColor::create(Color4B{0, 255, 0, 255}, 128, 128));
    m_root->addChild(clip);
    FramePixels frame = render();
    EXPECT_EQ(test::pixelAt(frame, 32, 64), 0x00FF00FFu);
    EXPECT_EQ(test::pixelAt(frame, 96, 64), 0x0000FFFFu); // the last frame's blue, untouched
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Sprites that draw themselves one after another with one texture share a
// draw call; another texture, or another node drawing, ends the batch and
// keeps the order. A sprite wholly off screen is not drawn, but still takes
// its visit index.
TEST_F(GoldenSceneTest, PlainSpritesBatchInOrderAndOffScreenOnesAreCulled) {
    Texture2D* sheet = TextureCache::sharedTextureCache()->addImage(m_dir + "/sheet.png");
    ASSERT_NE(sheet, nullptr);
    auto red = [&](float x, float y) {
        Sprite* s = Sprite::createWithSpriteFrameName("red.png");
        s->setPosition(x, y);
        m_root->addChild(s);
        return s;
    };
    red(20, 20);
    red(40, 20);
    red(60, 20);
    GLState::resetDrawCount();
    FramePixels frame = render();
    EXPECT_EQ(GLState::getDrawCount(), 1u);
    for (int x : {20, 40, 60})
        EXPECT_EQ(test::pixelAt(frame, x, 128 - 20), 0xFF0000FFu);

    // A layer between the sprites: three draws, and the last sprite over it.
    LayerColor* cover = LayerColor::create(Color4B{0, 0, 255, 255}, 128, 40);
    m_root->addChild(cover);
    red(80, 20);
    GLState::resetDrawCount();
    frame = render();
    EXPECT_EQ(GLState::getDrawCount(), 3u);
    EXPECT_EQ(test::pixelAt(frame, 40, 128 - 20), 0x0000FFFFu); // covered
    EXPECT_EQ(test::pixelAt(frame, 80, 128 - 20), 0xFF0000FFu); // drawn after the layer

    // Off screen on each side, and one just reaching in.
    m_root->removeAllChildren();
    Sprite* left = red(-40, 64);
    Sprite* above = red(64, 200);
    Sprite* edge = red(130, 64); // its left half is on screen
    GLState::resetDrawCount();
    Node::resetVisitIndex();
    render();
    EXPECT_EQ(GLState::getDrawCount(), 1u);
    EXPECT_GT(left->getVisitIndex(), 0);
    EXPECT_GT(above->getVisitIndex(), left->getVisitIndex());
    EXPECT_GT(edge->getVisitIndex(), above->getVisitIndex());
}

} // namespace
} // namespace engine
