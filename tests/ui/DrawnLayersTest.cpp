// The drawn layers: rounded rectangles and their rims with gaps, and the
// multi-stop gradient; their geometry, the script forms and golden
// pictures (128 x 128). VEK2_UPDATE_GOLDEN=1 rewrites tests/ui/golden/.
#include "GoldenImage.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/director/GLView.h"
#include "engine/render/ShaderCache.h"
#include "src/binding/LunarUserdata.h"
#include "src/ui/RoundCorners.h"
#include "src/ui/lua_LayerColorRoundRect.h"
#include "src/ui/lua_LayerColorRoundRim.h"
#include "src/ui/lua_LayerGradientEx.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <string>

namespace {

using engine::Color4B;
using engine::Point;
using engine::Size;

constexpr Color4B kWhite{255, 255, 255, 255};

// Corner points are computed in floating point, so they are compared within a thousandth and not
// for equality.
void expectNear(const Point& actual, const Point& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

class DrawnLayersTest : public ::testing::Test {
protected:
    // The destructor's body runs before the members are destroyed, so the director is purged while
    // the autorelease pool still exists.
    ~DrawnLayersTest() override { engine::Director::sharedDirector()->purgeDirector(); }
    lua_LayerColorRoundRect* rect(const Size& size, int radius) {
        auto* r = new lua_LayerColorRoundRect(kWhite);
        r->autorelease();
        // The radius goes first because this form only stores it; the outline is built from it
        // when the size is set. The -1 addresses all four corners.
        r->setRoundRadius(radius, -1);
        r->setContentSize(size);
        return r;
    }
    engine::ThreadAutoreleasePool m_pool;
};

TEST_F(DrawnLayersTest, CornerPointCountsFollowTheRadius) {
    // A radius of zero or less leaves a corner one point. The count then grows with the radius and
    // stops at 45 from radius 40 on, which bounds an outline at 180 points.
    const std::pair<int, int> cases[] = {{-5, 1}, {0, 1}, {1, 2}, {8, 9}, {39, 44}, {40, 45}, {100, 45}};
    for (const auto& [radius, points] : cases)
        EXPECT_EQ(round_corners::pointCount(radius), points) << radius;
    // Two points: at the start angle and exactly a quarter turn on.
    EXPECT_EQ(round_corners::angles(2, 90), (std::vector<float>{90, 180}));
    // Three points from 0 lie at 0, 30 and 90, not at even steps of 45: the last one is set on the
    // quarter turn itself, so that a corner meets the straight side exactly.
    const std::vector<float> three = round_corners::angles(3, 0);
    ASSERT_EQ(three.size(), 3u);
    EXPECT_FLOAT_EQ(three[1], 30.0f);
    EXPECT_EQ(three[2], 90.0f);
    EXPECT_EQ(round_corners::angles(1, 270), (std::vector<float>{270}));
}

TEST_F(DrawnLayersTest, RadiusZeroIsThePlainRectangleCentredOnTheAnchor) {
    lua_LayerColorRoundRect* r = rect(Size(100, 50), 0);
    ASSERT_EQ(r->getVertices().size(), 4u);
    // Counter-clockwise from the top-right corner, shifted by the anchor
    // point (50, 25).
    const Point expected[] = {{50, 25}, {-50, 25}, {-50, -25}, {50, -25}};
    for (int i = 0; i < 4; ++i)
        expectNear(r->getVertices()[i], expected[i], "corner " + std::to_string(i));
}

TEST_F(DrawnLayersTest, ALargeRadiusFlattensCornersIntoQuarterEllipses) {
    lua_LayerColorRoundRect* r = rect(Size(200, 40), 100);
    r->setAnchorPoint(Point(0, 0));
    // The outline is placed around the anchor when the size is set, so the size is given again for
    // the vertices to follow the new anchor.
    r->setContentSize(Size(200, 40));
    // Four corners of 45 points. The radius of 100 is cut to half the size in each direction, so
    // corner 0 ends where corner 1 starts, in the middle of the top side.
    ASSERT_EQ(r->getVertices().size(), 180u);
    // Corner 0 starts on the right side at half the height: rx = 100, ry = 20.
    expectNear(r->getVertices()[0], Point(200, 20), "corner 0 start");
    expectNear(r->getVertices()[44], Point(100, 40), "corner 0 end");
    expectNear(r->getVertices()[45], Point(100, 40), "corner 1 start");
}

TEST_F(DrawnLayersTest, TheNativeRadiusWaitsForTheNextSizeWhileTheScriptFormRebuildsAtOnce) {
    lua_LayerColorRoundRect* r = rect(Size(80, 80), 0);
    r->setRoundRadius(10, -1);
    EXPECT_EQ(r->getVertices().size(), 4u);
    r->setContentSize(Size(80, 80));
    EXPECT_EQ(r->getVertices().size(), 4u * 12);

    // The bare Lua state serves only as an argument stack: the radius at index 1, the corner at
    // index 2.
    lua_State* L = luaL_newstate();
    lua_pushnumber(L, 1);
    lua_pushnumber(L, 2); // corner 2 only
    r->setRoundRadius(L);
    lua_close(L);
    // The ends are running totals. Radius 10 gives 12 points and radius 1 gives 2, so the third
    // corner ends at 12 + 12 + 2 = 26 and the last at 38.
    EXPECT_EQ(r->getPointEnds(), (std::array<int, 4>{12, 24, 26, 38}));
    EXPECT_EQ(r->getVertices().size(), 38u);
    EXPECT_EQ(r->getRoundRadius(2), 1);
    // A corner number out of range gives 0.
    EXPECT_EQ(r->getRoundRadius(7), 0);
}

TEST_F(DrawnLayersTest, ARimWithATopSideRemovedHasNoBandAlongTheTop) {
    lua_LayerColorRoundRect* r = rect(Size(100, 50), 0);
    r->showBorder(Color4B{255, 0, 0, 255}, 6, 0);
    r->showBorder(kWhite, 9, 0); // a second border does nothing
    lua_LayerColorRoundRim* rim = r->getBorder();
    ASSERT_NE(rim, nullptr);
    EXPECT_EQ(rim->getRimWidth(), 6);
    // The stairs are running totals of points, alternating between a corner and the side after it,
    // with the closing point last. Without gaps a side adds nothing, so its entry repeats the one
    // before.
    EXPECT_EQ(rim->getStairs(), (std::array<int, 9>{1, 1, 2, 2, 3, 3, 4, 4, 5}));
    const auto& v = rim->getVertices();
    // Each of the 5 points has an inner vertex at an even index and an outer one at the odd index
    // after it. The fifth point repeats the first to close the band.
    ASSERT_EQ(v.size(), 10u);
    expectNear(v[0], Point(100, 50), "corner 0 inner");
    expectNear(v[1], Point(106, 56), "corner 0 outer");
    expectNear(v[8], v[0], "closing point");
    // Side 1 is the top. Its outer vertices drop from y 56 to the edge at y 50 but keep their x,
    // so the bands on the left and right stay 6 wide.
    r->clipBorder(1);
    expectNear(rim->getVertices()[1], Point(106, 50), "corner 0 outer, top removed");
    expectNear(rim->getVertices()[3], Point(-6, 50), "corner 1 outer, top removed");
    expectNear(rim->getVertices()[5], Point(-6, -6), "corner 2 outer keeps the band");
}

TEST_F(DrawnLayersTest, GapsKeepTheirIdentifiersWhenLaterGapsMoveThem) {
    lua_LayerColorRoundRect* r = rect(Size(100, 50), 0);
    // An identifier of 0 means that no gap was added.
    EXPECT_EQ(r->addAGapOnBorder(2, 10, 20, nullptr), 0) << "no rim yet";
    r->showBorder(kWhite, 4, 0);
    lua_LayerColorRoundRim* rim = r->getBorder();
    const Color4B blue{0, 0, 255, 255};
    const int left = r->addAGapOnBorder(2, 10, 20, &blue);
    ASSERT_NE(left, 0);
    // A gap puts four points on its side. The left side follows corner 1, so its total goes from 2
    // to 6 and the later ones move up by 4.
    EXPECT_EQ(rim->getStairs(), (std::array<int, 9>{1, 1, 2, 6, 7, 7, 8, 8, 9}));
    const int top = r->addAGapOnBorder(1, 30, 60, nullptr);
    ASSERT_NE(top, 0);
    EXPECT_NE(top, left);
    // The top side comes before the left one, so its four points push the left gap's first point
    // from 2 to 6. An identifier must therefore not be a position in the vertex list.
    EXPECT_EQ(rim->getStairs(), (std::array<int, 9>{1, 5, 6, 10, 11, 11, 12, 12, 13}));
    // The left gap now starts at point 6 (vertex 12): top order is (end, start).
    r->setGapPosOnBorder(left, 5, 45);
    const auto& v = rim->getVertices();
    expectNear(v[12], Point(0, 45), "left gap P0 inner");
    expectNear(v[13], Point(-4, 45), "left gap P0 outer");
    expectNear(v[18], Point(0, 5), "left gap P3 inner");
    // The top gap begins at point 1, so its vertices are 2 to 9. The top runs from right to left,
    // which puts P0 at x 60 and P3 at x 30.
    expectNear(v[2], Point(60, 50), "top gap P0 inner");
    expectNear(v[9], Point(30, 54), "top gap P3 outer");
    // The gap's colour lies on its middle vertices; both ends switch sharply.
    const auto& c = rim->getByteColors();
    // The rim is white, so a blue of 255 fits both colours and red tells them apart: 255 on the
    // gap's end vertices, 12 and 18, and 0 on the middle ones, 14 to 17.
    EXPECT_EQ(c[12].b, 255);
    EXPECT_EQ(c[12].r, 255) << "end vertices keep the rim colour";
    EXPECT_EQ(c[14].r, 0);
    EXPECT_EQ(c[17].b, 255);
    EXPECT_EQ(c[18].r, 255);
    // A side other than 1, 2, 4 or 8 is refused before anything changes.
    EXPECT_EQ(rim->addAGapOnSide(3, 0, 1, blue), 0);
    // The 13 points of the stairs with two vertices each; the refused gap has added none.
    EXPECT_EQ(rim->getVertices().size(), 26u);
}

TEST_F(DrawnLayersTest, ARadiusChangeRelaysTheGapsToTheirNewPlaces) {
    lua_LayerColorRoundRect* r = rect(Size(100, 50), 0);
    r->showBorder(kWhite, 4, 0);
    const int gap = r->addAGapOnBorder(4, 20, 40, nullptr);
    lua_LayerColorRoundRim* rim = r->getBorder();
    // With one point per corner, three corners come before the bottom side, so its gap starts at
    // point 3, which is vertex 6.
    const Point before = rim->getVertices()[2 * 3];
    r->setRoundRadius(8, -1);
    r->setContentSize(Size(100, 50));
    // Each corner now has 9 points: the bottom gap starts at point 27.
    EXPECT_EQ(rim->getStairs()[4], 27);
    expectNear(rim->getVertices()[2 * 27], before, "the gap keeps its coordinates");
    // The bottom runs from left to right, so here the gap's start, 60, comes first, unlike on the
    // top and left sides.
    r->setGapPosOnBorder(gap, 60, 80);
    expectNear(rim->getVertices()[2 * 27], Point(60, 0), "and its identifier");
}

// The copy builds a rim of its own with the same width, order, colour and removed sides. The gaps
// stay with the original, whose identifiers would mean nothing on the copy.
TEST_F(DrawnLayersTest, ACopyHasTheRimButNotItsGaps) {
    lua_LayerColorRoundRect* r = rect(Size(60, 40), 12);
    r->setCropDraw(true);
    r->showBorder(Color4B{10, 20, 30, 255}, 5, 7);
    r->clipBorder(8);
    r->addAGapOnBorder(1, 0, 10, nullptr);
    auto* copy = static_cast<lua_LayerColorRoundRect*>(r->copy());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->getCropDraw());
    EXPECT_EQ(copy->getRoundRadius(1), 12);
    EXPECT_EQ(copy->getVertices().size(), r->getVertices().size());
    ASSERT_NE(copy->getBorder(), nullptr);
    EXPECT_NE(copy->getBorder(), r->getBorder());
    EXPECT_EQ(copy->getBorder()->getRimWidth(), 5);
    EXPECT_EQ(copy->getBorder()->getZOrder(), 7);
    EXPECT_EQ(copy->getBorder()->getSidesRemoved(), 8);
    EXPECT_EQ(copy->getBorder()->getRimColor().b, 30);
    // The difference of the first two stairs is the number of points on the top side: four with
    // the gap, none without.
    EXPECT_EQ(copy->getBorder()->getStairs()[1] - copy->getBorder()->getStairs()[0], 0) << "no gaps";
    // copy() hands its reference to the caller, so the test has to release it.
    copy->release();
}

TEST_F(DrawnLayersTest, GradientStopsKeepTheirFractionOnResizeWhenResynced) {
    auto* g = new lua_LayerGradientEx(Color4B{255, 0, 0, 255}, Color4B{0, 0, 255, 255}, true);
    g->autorelease();
    EXPECT_EQ(g->getContentSize(), Size(0, 0));
    g->setContentSize(Size(40, 100));
    EXPECT_EQ(g->addColorPoint(Color4B{0, 255, 0, 255}, 0.5f), 1);
    // Each stop has two vertices, one at either edge across the gradient. Stop i has vertices 2i
    // and 2i + 1, so three stops make 6.
    ASSERT_EQ(g->getLength(), 6u);
    expectNear(g->getVertices()[2], Point(0, 50), "inner stop");
    expectNear(g->getVertices()[3], Point(40, 50), "inner stop, across");
    // With true the inner stop keeps its fraction: 0.5 of 200 is 100. With false, below, it keeps
    // its coordinate of 100 while the height shrinks to 100, and only its width follows the new
    // size.
    g->setContentSize(Size(40, 200), true);
    expectNear(g->getVertices()[2], Point(0, 100), "resynced");
    expectNear(g->getVertices()[5], Point(40, 200), "end stop");
    g->setContentSize(Size(60, 100), false);
    expectNear(g->getVertices()[2], Point(0, 100), "kept");
    expectNear(g->getVertices()[3], Point(60, 100), "kept, across");
    // A fraction above 1 is refused with 0 and leaves the stops as they were.
    EXPECT_EQ(g->addColorPoint(Color4B{}, 1.5f), 0);
    EXPECT_EQ(g->getLength(), 6u);
    // Only inner stops move or change colour.
    g->setInnerPointPos(2, 0.1f);
    expectNear(g->getVertices()[4], Point(0, 100), "the end stop is not an inner stop");
    g->setInnerPointPos(1, 0.25f);
    expectNear(g->getVertices()[2], Point(0, 25), "inner stop moved");
    g->setInnerPointColor(0, Color4B{});
    EXPECT_EQ(g->getColors()[0].r, 1.0f);
}

TEST_F(DrawnLayersTest, GradientStopsAddedBeforeAnySizeSurviveTheFirstSize) {
    auto* g = new lua_LayerGradientEx(Color4B{255, 0, 0, 255}, Color4B{0, 0, 255, 255}, false);
    g->autorelease();
    // The layer has no length yet, so the stop lies at position 0 of 0. Working its fraction out
    // from that would divide zero by zero and put NaN into the vertices.
    EXPECT_EQ(g->addColorPoint(Color4B{0, 255, 0, 255}, 0.5f), 1);
    g->setContentSize(Size(100, 30), true);
    for (const Point& p : g->getVertices())
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

// --- the script forms ---

class DrawnLayersScriptTest : public DrawnLayersTest {
protected:
    DrawnLayersScriptTest() {
        L = luaL_newstate();
        luaL_openlibs(L);
        Lunar<lua_LayerColorRoundRim>::Register_noGc(L);
        Lunar<lua_LayerColorRoundRect>::Register_noGc(L);
        Lunar<lua_LayerGradientEx>::Register_noGc(L);
    }
    // Runs before the base destructor, so the Lua state is closed before the director is purged.
    ~DrawnLayersScriptTest() override { lua_close(L); }
    // A failed ASSERT leaves only this helper; the test that called it goes on with its own
    // checks.
    void run(const char* code) { ASSERT_EQ(luaL_dostring(L, code), LUA_OK) << lua_tostring(L, -1); }
    double number(const char* name) {
        lua_getglobal(L, name);
        // A missing global reads as 0, so a test that expects some other number also notices a
        // name that was never set.
        const double n = lua_tonumber(L, -1);
        lua_pop(L, 1);
        return n;
    }
    lua_State* L = nullptr;
};

TEST_F(DrawnLayersScriptTest, RectangleRimAndGapsFromScripts) {
    // The radius is given without a corner and applies to all of them. The 'x' passed as a gap
    // position raises no script error, and a rectangle without a rim returns nil for it.
    run("r = LayerColorRoundRect(255, 255, 255, 255, 100, 50)\n"
        "r:setRoundRadius(10)\n"
        "r:showBorder(255, 0, 0, 255, 4)\n"
        "rim = r:getBorder()\n"
        "wide = rim:getRimWide()\n"
        "gap = r:addAGapOnBorder(2, 10, 20, 0, 0, 255)\n"
        "r:setGapColorOnBorder(gap, 0, 255, 0)\n"
        "r:setGapPosOnBorder(gap, 'x', 30)\n"
        "radius = r:getRoundRadius()\n"
        "none = LayerColorRoundRect(1, 2, 3):getBorder() == nil and 1 or 0\n");
    EXPECT_EQ(number("wide"), 4);
    EXPECT_NE(number("gap"), 0);
    EXPECT_EQ(number("radius"), 10);
    EXPECT_EQ(number("none"), 1);
}

TEST_F(DrawnLayersScriptTest, TheGradientIsVerticalUnlessTold) {
    run("g = LayerGradientEx(255, 0, 0, 255, 0, 0, 255, 255)\n"
        "g:setContentSize(10, 100)\n"
        "g:addColorPoint(0, 255, 0, 255, 0.5)\n"
        "h = LayerGradientEx(255, 0, 0, 255, 0, 0, 255, 255, false)\n");
    // Fetches the native layer to see what the script calls led to: the two end stops and the
    // added one make 6 vertices. The ninth argument, false, turns the second layer horizontal.
    lua_getglobal(L, "g");
    auto* g = dynamic_cast<lua_LayerGradientEx*>(getLunarEngineObject(L, -1));
    lua_pop(L, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_TRUE(g->isVertical());
    EXPECT_EQ(g->getLength(), 6u);
    lua_getglobal(L, "h");
    auto* h = dynamic_cast<lua_LayerGradientEx*>(getLunarEngineObject(L, -1));
    lua_pop(L, 1);
    ASSERT_NE(h, nullptr);
    EXPECT_FALSE(h->isVertical());
    // Required numbers are script errors, raised before any object exists.
    EXPECT_NE(luaL_dostring(L, "LayerGradientEx(1, 2, 3)"), LUA_OK) << "eight colour numbers are required";
    EXPECT_NE(luaL_dostring(L, "LayerColorRoundRect(1, 2, {}, 4)"), LUA_OK);
}

// --- pictures ---

class DrawnLayersGLTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_view.setFrameSize(128, 128);
        ASSERT_TRUE(m_view.createHeadlessContext()) << "no headless GL ES 2.0 context";
        engine::Director::sharedDirector()->setOpenGLView(&m_view);
        m_root = engine::Node::create();
        m_root->retain();
    }
    void TearDown() override {
        // TearDown also runs when SetUp stopped at the missing context, and then there is no root
        // to release.
        if (m_root) m_root->release();
        // Autoreleased nodes still in the pool go first, then the shaders and the director, all
        // while the view, a member of the fixture, still exists.
        engine::PoolManager::sharedPoolManager()->getCurPool()->clear();
        engine::ShaderCache::purgeSharedShaderCache();
        engine::Director::sharedDirector()->purgeDirector();
    }
    engine::FramePixels render() {
        m_view.beginFrame();
        // Visits the root directly, with no scene or running director. The pixels are read back
        // once the frame has been presented.
        m_root->visit();
        m_view.present();
        return m_view.getEglContext()->readPixels();
    }
    lua_LayerColorRoundRect* addRect(const Color4B& colour, const Size& size, int radius, const Point& at) {
        auto* r = new lua_LayerColorRoundRect(colour);
        r->autorelease();
        r->setRoundRadius(radius, -1);
        r->setContentSize(size);
        r->setPosition(at);
        m_root->addChild(r);
        return r;
    }

    engine::ThreadAutoreleasePool m_pool;
    engine::GLView m_view;
    engine::Node* m_root = nullptr;
};

TEST_F(DrawnLayersGLTest, GoldenRoundedRectanglesAndARimWithGaps) {
    // Radii 0, 1, 40 and 100 on 56 x 40 boxes in the four quadrants; the
    // rim of the last one, 3 wide, with a blue gap at the top. The outline
    // is centred on the anchor, the rim is not: with the anchor at (0, 0)
    // they coincide.
    addRect(Color4B{255, 0, 0, 255}, Size(56, 40), 0, Point(32, 96));
    addRect(Color4B{0, 255, 0, 255}, Size(56, 40), 1, Point(96, 96));
    addRect(Color4B{0, 0, 255, 255}, Size(56, 40), 40, Point(32, 32));
    // With its rim of 3 the box covers x 68 to 124 and y 11 to 53, so it stays inside the lower
    // right quadrant.
    lua_LayerColorRoundRect* last = addRect(Color4B{255, 255, 0, 255}, Size(50, 36), 100, Point(71, 14));
    last->setAnchorPoint(Point(0, 0));
    last->setContentSize(Size(50, 36));
    last->showBorder(Color4B{255, 255, 255, 255}, 3, 0);
    const Color4B blue{0, 128, 255, 255};
    last->addAGapOnBorder(1, 15, 35, &blue);
    const engine::FramePixels frame = render();
    EXPECT_TRUE(engine::test::matchesGolden(frame, "tests/ui/golden/round_rects_and_rim.png"));
    // The square corner fills its corner pixel; the round ones do not.
    EXPECT_EQ(engine::test::pixelAt(frame, 32 - 27, 128 - 96 - 19) & 0xffffff00u, 0xff000000u);
    EXPECT_EQ(engine::test::pixelAt(frame, 32 - 27, 128 - 32 - 19) & 0xffffff00u, 0u);
}

TEST_F(DrawnLayersGLTest, GoldenMultiStopGradient) {
    auto* g = new lua_LayerGradientEx(Color4B{255, 0, 0, 255}, Color4B{0, 0, 255, 255}, true);
    g->autorelease();
    g->setContentSize(Size(96, 100));
    g->addColorPoint(Color4B{0, 255, 0, 255}, 0.25f);
    g->addColorPoint(Color4B{255, 255, 255, 255}, 0.75f);
    g->setPosition(Point(16, 14));
    m_root->addChild(g);
    const engine::FramePixels frame = render();
    EXPECT_TRUE(engine::test::matchesGolden(frame, "tests/ui/golden/multi_stop_gradient.png"));
    // The green stop a quarter of the way up.
    EXPECT_LT(engine::test::pixelAt(frame, 64, 128 - 14 - 25) >> 24, 16u);
}

} // namespace
