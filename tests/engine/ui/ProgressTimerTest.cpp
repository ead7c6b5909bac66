// The progress timer's geometry and its two actions.
#include "GoldenImage.h"
#include "SheetFixture.h"
#include "UiImages.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/ShaderCache.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/TextureCache.h"
#include "engine/ui/ProgressFromTo.h"
#include "engine/ui/ProgressTimer.h"
#include "engine/ui/ProgressTo.h"

#include <gtest/gtest.h>

#include <vector>

namespace engine {
namespace {

// Timers are built from real sprites, and their textures need a GL context even though the tests
// read only vertices and percentages.
class ProgressTimerTest : public test::GLContextTest {
protected:
    void SetUp() override {
        // The base class goes first, so the context is ready before a test loads the picture.
        test::GLContextTest::SetUp();
        m_file = test::writeQuadrants(test::makeTempDir("progress"));
    }
    void TearDown() override {
        // Textures and shaders are dropped before the base class's TearDown, because deleting GL
        // objects needs a current context.
        TextureCache::purgeSharedTextureCache();
        ShaderCache::purgeSharedShaderCache();
        test::GLContextTest::TearDown();
    }
    ProgressTimer* timer() { return ProgressTimer::create(Sprite::create(m_file)); }

    // Receives the autoreleased timers, sprites and actions. As a member it is there before SetUp
    // and outlasts TearDown.
    ThreadAutoreleasePool m_pool;
    std::string m_file;
};

// The drawn vertices of a 32 x 32 picture, as points of the picture.
std::vector<Point> points(const ProgressTimer* t) {
    // Keeps the drawing order and drops depth, colour and texture coordinates.
    std::vector<Point> result;
    for (const V3F_C4B_T2F& v : t->getVertexData())
        result.emplace_back(v.vertices.x, v.vertices.y);
    return result;
}

TEST_F(ProgressTimerTest, VerticesOfRadialSweepsAndBars) {
    struct Case {
        const char* name;
        ProgressTimer::Type type;
        bool reverse;
        // The midpoint is a fraction of the picture: (0.5, 0.5) is (16, 16) on 32 x 32. The rate
        // says along which axes a bar grows; an axis at 0 keeps its full extent.
        Point midpoint, rate;
        float percent;
        // Radial 37 is 133.2 degrees: past the corner (32, 32), it meets the right edge at 16 - 16
        // * tan(43.2) = 0.975. About a corner, 10 is 36 degrees and meets the top at 32 * tan(36)
        // = 23.249. A bar of 37 ends at 0.37 * 32 = 11.84. Reversed, a bar has two strips around
        // the filled part: at 50 the left one has no width and the right one runs from 16 to 32.
        std::vector<Point> expected;
    };
    const ProgressTimer::Type R = ProgressTimer::kTypeRadial, B = ProgressTimer::kTypeBar;
    const Point mid(0.5f, 0.5f), none(0, 0), across(1, 0), up(0, 1), both(1, 1);
    // Sweeps start at twelve o'clock and run clockwise (counter-clockwise
    // reversed): the centre, the top, the corners passed, the sweep's end.
    const Case cases[] = {
        {"radial 0", R, false, mid, both, 0, {{16, 16}, {16, 32}, {16, 32}}},
        {"radial 37", R, false, mid, both, 37, {{16, 16}, {16, 32}, {32, 32}, {32, 0.975f}}},
        {"radial 50", R, false, mid, both, 50, {{16, 16}, {16, 32}, {32, 32}, {32, 0}, {16, 0}}},
        {"radial 100",
         R,
         false,
         mid,
         both,
         100,
         {{16, 16}, {16, 32}, {32, 32}, {32, 0}, {0, 0}, {0, 32}, {16, 32}}},
        {"radial reversed 25", R, true, mid, both, 25, {{16, 16}, {16, 32}, {0, 32}, {0, 16}}},
        {"radial about a corner 10", R, false, none, both, 10, {{0, 0}, {0, 32}, {23.249f, 32}}},
        {"bar from the left 37", B, false, none, across, 37, {{0, 32}, {0, 0}, {11.84f, 32}, {11.84f, 0}}},
        {"bar from the top 25", B, false, Point(0, 1), up, 25, {{0, 32}, {0, 24}, {32, 32}, {32, 24}}},
        {"bar from the middle 50", B, false, mid, both, 50, {{8, 24}, {8, 8}, {24, 24}, {24, 8}}},
        {"bar reversed 50",
         B,
         true,
         none,
         across,
         50,
         {{0, 32}, {0, 0}, {0, 32}, {0, 0}, {16, 32}, {16, 0}, {32, 32}, {32, 0}}},
    };
    for (const Case& c : cases) {
        ProgressTimer* t = timer();
        ASSERT_NE(t, nullptr);
        t->setType(c.type);
        t->setReverseDirection(c.reverse);
        t->setMidpoint(c.midpoint);
        t->setBarChangeRate(c.rate);
        t->setPercentage(c.percent);
        const std::vector<Point> got = points(t);
        // Stops the test on a wrong count, as the loop below uses one index for both lists.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, c.expected[i].x, 1e-3) << c.name << " vertex " << i;
            EXPECT_NEAR(got[i].y, c.expected[i].y, 1e-3) << c.name << " vertex " << i;
        }
    }
}

TEST_F(ProgressTimerTest, PercentageMidpointAndSizeAreKeptInRange) {
    ProgressTimer* t = timer();
    EXPECT_EQ(t->getContentSize(), Size(32, 32));
    t->setPercentage(150);
    EXPECT_EQ(t->getPercentage(), 100);
    t->setPercentage(-5);
    EXPECT_EQ(t->getPercentage(), 0);
    t->setMidpoint(Point(2, -1));
    // Each axis is limited to 0 to 1 by itself: 2 becomes 1 and -1 becomes 0.
    EXPECT_EQ(t->getMidpoint(), Point(1, 0));
    // Without a sprite there is nothing to draw.
    ProgressTimer* empty = ProgressTimer::create(nullptr);
    empty->setPercentage(50);
    EXPECT_TRUE(empty->getVertexData().empty());
    EXPECT_EQ(empty->getPercentage(), 50);
}

TEST_F(ProgressTimerTest, ProgressActionsMoveThePercentage) {
    struct Case {
        const char* name;
        // ProgressTo goes from this value: 20 to 80 is at 50 halfway. ProgressFromTo ignores it:
        // with a start of 70 the third case is still at 10 + 80 / 2 = 50.
        float start;
        // A function pointer needs the exact return type, hence the casts to IntervalAction in the
        // lambdas.
        IntervalAction* (*make)();
        float atHalf, atEnd;
    };
    const Case cases[] = {
        {"to 80 from 20", 20, [] { return static_cast<IntervalAction*>(ProgressTo::create(1, 80)); }, 50, 80},
        {"to 0 from 100", 100, [] { return static_cast<IntervalAction*>(ProgressTo::create(1, 0)); }, 50, 0},
        {"from 10 to 90", 70, [] { return static_cast<IntervalAction*>(ProgressFromTo::create(1, 10, 90)); },
         50, 90},
        {"reverse of from 10 to 90", 0,
         [] { return static_cast<IntervalAction*>(ProgressFromTo::create(1, 10, 90)->reverse()); }, 50, 10},
        {"a copy of to 40", 0,
         [] {
             // copy() hands its reference to the caller, so it goes to the pool here, like what
             // create returns. The copy has to keep both the duration and the target value.
             auto* copy = static_cast<IntervalAction*>(ProgressTo::create(2, 40)->copy());
             copy->autorelease();
             return copy;
         },
         20, 40},
    };
    for (const Case& c : cases) {
        ProgressTimer* t = timer();
        t->setPercentage(c.start);
        IntervalAction* action = c.make();
        action->startWithTarget(t);
        // The step of 0 marks the start, so that the next one lands exactly on the half.
        action->step(0);
        action->step(action->getDuration() / 2);
        EXPECT_NEAR(t->getPercentage(), c.atHalf, 1e-3) << c.name;
        // A full duration on top of the half goes past the end, so this also checks that the
        // percentage stops at its final value and does not run beyond it.
        action->step(action->getDuration());
        EXPECT_NEAR(t->getPercentage(), c.atEnd, 1e-3) << c.name;
        EXPECT_TRUE(action->isDone()) << c.name;
    }
    // Other nodes are left alone.
    Node* plain = Node::create();
    // The target is no progress timer, so the action has no percentage to set, but it must still
    // run out its time and report that it is done.
    ProgressTo* action = ProgressTo::create(1, 50);
    action->startWithTarget(plain);
    action->step(0);
    action->step(1);
    EXPECT_TRUE(action->isDone());
}

} // namespace
} // namespace engine
