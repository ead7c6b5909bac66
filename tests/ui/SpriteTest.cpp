// Sprite, Button and batch node: hit tests, opacity cascade, copies and
// press feedback, and golden pictures (128 x 128) of a cropped sprite and
// a textured polygon. VEK2_UPDATE_GOLDEN=1 rewrites tests/ui/golden/.
#include "GoldenImage.h"
#include "SheetFixture.h"

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/String.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/SpriteFrameCache.h"
#include "engine/sprite/Texture2D.h"
#include "engine/sprite/TextureCache.h"
#include "src/ui/lua_Button.h"
#include "src/ui/lua_Sprite.h"

#include <lua.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using engine::Point;
using engine::Size;

// Runs sprite geometry and opacity without a GL context, so the tests on this fixture check
// numbers and hit tests and draw nothing.
class SpriteTest : public ::testing::Test {
protected:
    // The destructor body runs before members are destroyed, so the director is purged while the
    // autorelease pool still exists.
    ~SpriteTest() override { engine::Director::sharedDirector()->purgeDirector(); }
    engine::ThreadAutoreleasePool m_pool;
};

TEST_F(SpriteTest, APlainSpriteHitsExactlyInsideItsContentBox) {
    auto* sprite = new lua_Sprite();
    sprite->autorelease();
    sprite->setContentSize(Size(40, 20)); // anchor (0.5, 0.5)
    struct Case {
        Point p;
        bool hit;
    };
    // Points count from the anchor, so a 40 x 20 box with a centred anchor spans -20..20 by
    // -10..10. Points on the edge hit, and half a point beyond it misses.
    const Case cases[] = {
        {{0, 0}, true}, {{-20, -10}, true}, {{20, 10}, true}, {{20.5f, 0}, false}, {{0, -10.5f}, false}};
    for (const Case& c : cases)
        EXPECT_EQ(sprite->TestPoint(c.p), c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(SpriteTest, AFillPolygonHitsOnlyInsideItsOutline) {
    auto* sprite = new lua_Sprite();
    sprite->autorelease();
    sprite->setPolygonMode(lua_Sprite::kFill);
    sprite->setPoints({{{-10, -10}, {10, -10}, {0, 10}}}, {}, Point(0.5f, 0.5f));
    EXPECT_EQ(sprite->getFillVertexCount(), 0) << "no fill texture: nothing happens";

    // The texture gives the sprite its content size, and setPoints works from that size. The
    // texture therefore has to come first, and the same outline is set again after it.
    sprite->setTexture(engine::Texture2D::qelCreate(Size(40, 40)));
    EXPECT_EQ(sprite->getSpriteContentSize(), Size(40, 40));
    sprite->setPoints({{{-10, -10}, {10, -10}, {0, 10}}}, {}, Point(0.5f, 0.5f));
    EXPECT_EQ(sprite->getFillVertexCount(), 3);
    // Shifted by content size x centre, texture coordinates at pixel size.
    const std::vector<float>& v = sprite->getFillVertices();
    const std::vector<float>& uv = sprite->getFillTexCoords();
    // The shift is 40 x 0.5 = 20, which turns the corners into (10, 10), (30, 10) and (20, 30).
    // The smallest value over x and y is then 10.
    EXPECT_FLOAT_EQ(*std::min_element(v.begin(), v.end()), 10);
    // Both vectors hold x and y in turn, hence the step of two. The vertical coordinate is
    // flipped: the tip (20, 30) gets 0.5 and 1 - 30/40 = 0.25.
    for (std::size_t i = 0; i < v.size(); i += 2) {
        EXPECT_FLOAT_EQ(uv[i], v[i] / 40.0f);
        EXPECT_FLOAT_EQ(uv[i + 1], 1.0f - v[i + 1] / 40.0f);
    }
    EXPECT_TRUE(sprite->TestPoint(Point(0, 0)));
    // Hit tests still use the unshifted outline. Its half width at height y is (10 - y) / 2, so at
    // y = 9 the triangle reaches just 0.5 to either side.
    EXPECT_FALSE(sprite->TestPoint(Point(9, 9))) << "inside the box, outside the triangle";
}

// A closing point equal to the first is dropped, so the whole square
// fills; any other repeated point refuses the outline.
TEST_F(SpriteTest, APolygonsClosingPointIsDroppedAndOtherRepeatsRefused) {
    auto* sprite = new lua_Sprite();
    sprite->autorelease();
    sprite->setPolygonMode(lua_Sprite::kFill);
    sprite->setTexture(engine::Texture2D::qelCreate(Size(40, 40)));
    // A square splits into two triangles, so 6 vertices. The last outline repeats its second point
    // in the middle, where it cannot be a closing point, so it gives 0.
    const struct {
        std::vector<Point> outline;
        int vertices;
    } cases[] = {
        {{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}, {-10, -10}}, 6},
        {{{-10, -10}, {10, -10}, {10, 10}, {-10, 10}}, 6},
        {{{-10, -10}, {10, -10}, {10, 10}, {10, -10}, {-10, 10}}, 0},
    };
    // The cases share one sprite and the refused outline comes last, so its 0 also shows that a
    // refusal clears the 6 vertices of the outline before it.
    for (const auto& c : cases) {
        sprite->setPoints({c.outline}, {}, Point(0.5f, 0.5f));
        EXPECT_EQ(sprite->getFillVertexCount(), c.vertices) << c.outline.size();
    }
    // A good outline fills again after a refusal. One point near each corner covers both
    // triangles, whichever diagonal the split uses.
    sprite->setPoints({cases[0].outline}, {}, Point(0.5f, 0.5f));
    for (const Point& p : {Point(-9, -9), Point(9, 9), Point(-9, 9), Point(9, -9)})
        EXPECT_TRUE(sprite->TestPoint(p)) << p.x << "," << p.y;
    lua_Sprite::Polygon unused;
    // Called directly, the triangulation reports the refusal by its result and adds no vertices to
    // the output.
    EXPECT_FALSE(lua_Sprite::TriangulateVertices(cases[2].outline, unused));
    EXPECT_TRUE(unused.empty());
}

TEST_F(SpriteTest, OpacityWithChildrenCanLeaveTheSpriteItself) {
    auto* root = new lua_Sprite();
    root->autorelease();
    auto* child = new lua_Sprite();
    auto* grandchild = new lua_Sprite();
    root->addChild(child);
    child->addChild(grandchild);
    // The parent holds its own reference after addChild, so the one from new is given up. Both
    // pointers stay usable for as long as root lives.
    child->release();
    grandchild->release();
    // With false the value goes to the child and the grandchild but not to the root, which stays
    // at 255.
    root->setOpacityWithChildren(128, false);
    EXPECT_EQ(root->getOpacity(), 255);
    EXPECT_EQ(child->getOpacity(), 128);
    EXPECT_EQ(grandchild->getOpacity(), 128);
    // The rate multiplies the opacity that each descendant has now: 128 x 0.5 = 64. Taken from the
    // full 255 it would give about 127.
    root->setChildrenOpacityByRate(0.5f, nullptr);
    EXPECT_EQ(child->getOpacity(), 64);
    EXPECT_EQ(grandchild->getOpacity(), 64);
}

// Gives each test a headless 128 x 128 view, a loaded test sheet and an empty root node. The order
// in SetUp matters: loading the sheet makes a texture, which needs the context.
class SpriteGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view.setFrameSize(128, 128);
        ASSERT_TRUE(m_view.createHeadlessContext()) << "no headless GL ES 2.0 context";
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
        m_dir = engine::test::makeTempDir("ui-sprite");
        ASSERT_TRUE(engine::SpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(
            engine::test::writeSheet(m_dir)));
        m_root = engine::Node::create();
        // The root is retained so that it outlives any clearing of the autorelease pool. TearDown
        // gives this reference back.
        m_root->retain();
    }
    void TearDown() override {
        // GoogleTest runs TearDown even after a failed ASSERT in SetUp, and then the root may
        // still be null.
        if (m_root) m_root->release();
        // Clearing the pool lets autoreleased sprites drop their frames and textures before the
        // caches go. The purges run while m_view, and with it the context, still exists.
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
        engine::SpriteFrameCache::purgeSharedSpriteFrameCache();
        engine::TextureCache::purgeSharedTextureCache();
        engine::ShaderCache::purgeSharedShaderCache();
        engine::Director::sharedDirector()->purgeDirector();
    }
    // Visits the root directly instead of running a scene, so the picture holds just the nodes
    // that the test added.
    engine::FramePixels render() {
        m_view.beginFrame();
        m_root->visit();
        m_view.present();
        return m_view.getEglContext()->readPixels();
    }

    engine::GLView m_view;
    std::string m_dir;
    engine::Node* m_root = nullptr;
};

TEST_F(SpriteGLTest, ButtonPressFeedbackScalesKeepsTheSteadyChildAndGlowsUnlessGray) {
    auto* button = new lua_Button(200);
    button->autorelease();
    button->initWithSpriteFrame(std::string("red.png"));
    auto* steady = new lua_Sprite();
    steady->setPosition(Point(4, 4));
    // The tag marks the child that must keep its size and place on screen while the button around
    // it shrinks.
    button->addChild(steady, 0, lua_Button::kSteadyChildTag);
    steady->release();
    engine::GLProgram* plain = button->getShaderProgram();

    button->CallFuncTouchBegan();
    EXPECT_FLOAT_EQ(button->getScaleX(), 1) << "feedback off: no scale";
    EXPECT_EQ(button->getShaderProgram(), plain) << "feedback off: no glow";

    button->setIsGlowTouchBegin(true);
    button->setScaleTouchBegin(0.9f);
    // Shrinking the button would also pull a child at (4, 4) towards the anchor, so the press has
    // to change the child's position as well as its scale. That is why getPosition is read again
    // after the press.
    const Point before = button->convertToWorldSpace(steady->getPosition());
    button->CallFuncTouchBegan();
    EXPECT_FLOAT_EQ(button->getScaleX(), 0.9f);
    // The child's scale has to be the inverse of the button's: 0.9 x (1 / 0.9) = 1.
    EXPECT_NEAR(button->getScaleX() * steady->getScaleX(), 1.0f, 1e-5) << "same size on screen";
    const Point after = button->convertToWorldSpace(steady->getPosition());
    EXPECT_NEAR(after.x, before.x, 1e-3);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_EQ(button->getShaderProgram(),
              engine::spriteEffectProgram(engine::kShaderPositionTextureColorGlow));
    button->CallFuncTouchEnded();
    EXPECT_FLOAT_EQ(button->getScaleX(), 1);
    EXPECT_FLOAT_EQ(steady->getScaleX(), 1);

    // Glow feedback is still switched on here, so the press shows that gray wins over glow. The
    // end of the press must not clear gray either.
    button->setGray(true);
    button->CallFuncTouchBegan();
    EXPECT_EQ(button->getShaderProgram(),
              engine::spriteEffectProgram(engine::kShaderPositionTextureColorGray));
    button->CallFuncTouchEnded();
    EXPECT_TRUE(button->isGray());
}

TEST_F(SpriteGLTest, ACopyMadeFromAFrameShowsItAndKeepsSoundsAndAnchor) {
    auto* sprite = new lua_Sprite();
    sprite->autorelease();
    ASSERT_TRUE(sprite->initWithSpriteFrame(std::string("red.png")));
    sprite->setAnchorPoint(Point(0, 1));
    engine::Array* sounds = engine::Array::create();
    sounds->addObject(engine::String::create("click.ogg"));
    sprite->setSoundStrArr(sounds);
    // copy() hands over a reference that the caller must release, as done below. The sound list
    // has a single entry, so getSound has just one possible answer.
    auto* copy = static_cast<lua_Sprite*>(sprite->copy());
    EXPECT_EQ(copy->getSpriteFrameNameString(), "red.png");
    EXPECT_EQ(copy->getContentSize(), Size(16, 16));
    EXPECT_EQ(copy->getAnchorPoint(), Point(0, 1));
    EXPECT_STREQ(copy->getSound(), "click.ogg");
    copy->release();

    // An unknown frame shows the default frame (when the cache has one)
    // and keeps the name; without a default it changes nothing.
    auto* unknown = new lua_Sprite();
    unknown->autorelease();
    const bool shown = unknown->initWithSpriteFrame(std::string("nope.png"));
    // Either outcome is accepted, since it depends on a default frame being there; the check ties
    // the recorded name to the returned result.
    EXPECT_EQ(unknown->getSpriteFrameNameString(), shown ? "nope.png" : "");
}

// A script hands frames over as the frame cache facade gives them out; any
// other light userdata is refused without being read.
TEST_F(SpriteGLTest, SetDisplayFrameTakesOnlyCachedFramesAndRecordsTheirNames) {
    auto* sprite = new lua_Sprite();
    sprite->autorelease();
    ASSERT_TRUE(sprite->initWithSpriteFrame(std::string("red.png")));
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::sharedSpriteFrameCache();
    engine::SpriteFrame* updown = cache->spriteFrameByName("updown.png");
    ASSERT_NE(updown, nullptr);
    lua_State* L = luaL_newstate();
    int junk = 0;
    auto* node = engine::Node::create();
    auto* uncached = engine::SpriteFrame::create(updown->getTexture(), updown->getRect());
    // The address of an int, a live object of another class, and a frame with the same texture and
    // area as a cached one but not itself in the cache. The null stands for a call without an
    // argument.
    const std::vector<void*> refused = {&junk, node, uncached, nullptr};
    for (void* value : refused) {
        lua_settop(L, 0);
        if (value) lua_pushlightuserdata(L, value);
        // Called as a Lua C function: the returned 1 is the number of results, and the boolean
        // result lies on top of the stack. Clearing the stack first keeps old values from passing
        // as arguments.
        ASSERT_EQ(sprite->setDisplayFrame(L), 1);
        EXPECT_FALSE(lua_toboolean(L, -1));
        EXPECT_EQ(sprite->getSpriteFrameNameString(), "red.png");
        EXPECT_EQ(sprite->getContentSize(), Size(16, 16));
    }
    lua_settop(L, 0);
    lua_pushlightuserdata(L, updown);
    ASSERT_EQ(sprite->setDisplayFrame(L), 1);
    EXPECT_TRUE(lua_toboolean(L, -1));
    EXPECT_EQ(sprite->getSpriteFrameNameString(), "updown.png");
    // The two frames differ in height, 16 against 32, so the size proves that the new frame is
    // really shown.
    EXPECT_EQ(sprite->getContentSize(), Size(16, 32));
    lua_close(L);
}

TEST_F(SpriteGLTest, GoldenCroppedSpriteAndTexturedPolygon) {
    // Left: the 16 x 32 two-colour frame scaled 2, cropped, with a red
    // child of twice its size over its upper right corner (clipped to the
    // box). Right: a triangle filled with a repeating 8 x 8 checker.
    auto* cropped = new lua_Sprite();
    cropped->autorelease();
    ASSERT_TRUE(cropped->initWithSpriteFrame(std::string("updown.png")));
    cropped->setScaleX(2);
    cropped->setScaleY(2);
    cropped->setPosition(Point(36, 64));
    cropped->setCropDraw(true);
    auto* red = new lua_Sprite();
    red->initWithSpriteFrame(std::string("red.png"));
    red->setScaleX(2);
    red->setScaleY(2);
    // Child positions are in the parent's unscaled units, so (16, 32) is the upper right corner of
    // its 16 x 32 box. On screen the box covers x 20..52 and y 32..96, and the child is centred on
    // (52, 96).
    red->setPosition(Point(16, 32));
    cropped->addChild(red);
    red->release();
    m_root->addChild(cropped);

    std::vector<unsigned char> checker(8 * 8 * 4);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            unsigned char* p = &checker[(y * 8 + x) * 4];
            // Makes squares of 4 x 4 pixels: (1, 1) gives 0 + 0, even, so yellow; (5, 2) gives 1 +
            // 0, odd, so blue.
            const bool light = ((x / 4) + (y / 4)) % 2 == 0;
            p[0] = light ? 255 : 0;
            p[1] = light ? 255 : 0;
            p[2] = light ? 0 : 255;
            p[3] = 255;
        }
    }
    auto* texture = new engine::Texture2D();
    ASSERT_TRUE(texture->initWithData(checker.data(), engine::PixelFormat::RGBA8888, 8, 8, Size(8, 8)));
    auto* polygon = new lua_Sprite();
    polygon->autorelease();
    polygon->setPolygonMode(lua_Sprite::kFill);
    polygon->setTexture(texture);
    texture->release();
    // The texture is set first, as the outline needs its size. The triangle is 48 wide and 60
    // high, so the 8 x 8 picture repeats 6 times across and 7.5 times up.
    polygon->setPoints({{{-24, -30}, {24, -30}, {0, 30}}}, {}, Point(0.5f, 0.5f));
    polygon->setPosition(Point(92, 64));
    m_root->addChild(polygon);

    engine::FramePixels frame = render();
    EXPECT_TRUE(engine::test::matchesGolden(frame, "tests/ui/golden/cropped_sprite_and_polygon.png"));
    // Outside the crop box nothing of the red child shows.
    EXPECT_EQ(engine::test::pixelAt(frame, 36 + 24, 128 - 64 - 40) & 0xffffff00u, 0u);
}

} // namespace
