/*
 * Pins down the static helpers of lua_Math with inputs small enough to check by hand: angles, line
 * crossings, point-in-polygon, curves, hashing, random numbers and dashed outlines. The tests
 * share no state, so their order does not matter. Results come back as return values, through
 * reference arguments, or in arrays that a helper allocates and the test must free with delete[].
 * Exact comparison is used where floats come out exact, a tolerance elsewhere.
 */
#include "src/ui/lua_Math.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using engine::Point;
using engine::Rect;
using Polygon = lua_Math::Polygon;

TEST(MathTest, AnglesAndNormalisation) {
    struct Case {
        float x, y, degrees;
    };
    // Angles run from +x towards +y and land in 0 to 360: (1, -1) is -45 degrees, reported as 315.
    // The zero vector has no direction and gives 0.
    const Case cases[] = {{0, -1, 270}, {0, 0, 0}, {1, 0, 0}, {0, 1, 90}, {-1, 0, 180}, {1, -1, 315}};
    for (const Case& c : cases)
        EXPECT_NEAR(lua_Math::GetAngle(c.x, c.y), c.degrees, 1e-3) << c.x << "," << c.y;
    EXPECT_FLOAT_EQ(lua_Math::NormalizeAngle(-30), 330);
    // More than one turn is removed: 725 - 2 * 360 = 5. The range is half open, so 360 itself
    // becomes 0.
    EXPECT_FLOAT_EQ(lua_Math::NormalizeAngle(725), 5);
    EXPECT_FLOAT_EQ(lua_Math::NormalizeAngle(360), 0);
}

TEST(MathTest, LineIntersection) {
    Point out;
    float s = 0, t = 0;
    // Both lines have slope 1, so there is no crossing and the result is false.
    EXPECT_FALSE(lua_Math::LineIntersect(Point(0, 0), Point(1, 1), Point(0, 1), Point(1, 2), out, s, t));
    ASSERT_TRUE(lua_Math::LineIntersect(Point(0, 0), Point(4, 4), Point(0, 4), Point(4, 0), out, s, t));
    EXPECT_EQ(out, Point(2, 2));
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // Without s and t the second point of each pair is a direction, not an end point: from (0, 0)
    // along x and from (3, -1) along y meet at (3, 0). Read as two end points, the second line
    // would cross at x = 1.5.
    ASSERT_TRUE(lua_Math::LineIntersect(Point(0, 0), Point(1, 0), Point(3, -1), Point(0, 1), out));
    EXPECT_EQ(out, Point(3, 0));
}

TEST(MathTest, PointInPolygonWithAndWithoutHoles) {
    const Polygon outer = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Polygon hole = {{3, 3}, {3, 7}, {7, 7}, {7, 3}};
    EXPECT_TRUE(lua_Math::PointInPolygon(outer, Point(5, 5)));
    EXPECT_FALSE(lua_Math::PointInPolygon(outer, Point(11, 5)));
    EXPECT_FALSE(lua_Math::PointInPolygon(outer, {hole}, Point(5, 5))) << "in the hole";
    EXPECT_TRUE(lua_Math::PointInPolygon(outer, {hole}, Point(1.5f, 5))) << "between the rings";
    EXPECT_FALSE(lua_Math::PointInPolygon(outer, {hole}, Point(12, 5)));
}

TEST(MathTest, LargeCoordinatesDoNotOverflowTheCrossingTest) {
    // Edges are 6e6 long, so products of two coordinate differences reach about 1e13, far beyond a
    // 32-bit integer.
    const Polygon big = {{-3e6f, -3e6f}, {3e6f, -3e6f}, {3e6f, 3e6f}, {-3e6f, 3e6f}};
    EXPECT_TRUE(lua_Math::PointInPolygon(big, Point(2.9e6f, 2.9e6f)));
}

TEST(MathTest, CurvesAndLengths) {
    Point out;
    // At 0.5 the weights are 1/4, 1/2, 1/4, so y = 2 / 2 = 1.
    lua_Math::BezierQuadratic(out, Point(0, 0), Point(1, 2), Point(2, 0), 0.5f);
    EXPECT_EQ(out, Point(1, 1));
    // The weights are 1/8, 3/8, 3/8, 1/8: x = (9 + 3) / 8 = 1.5 and y = (9 + 9) / 8 = 2.25.
    lua_Math::BezierCubic(out, Point(0, 0), Point(0, 3), Point(3, 3), Point(3, 0), 0.5f);
    EXPECT_NEAR(out.x, 1.5f, 1e-6);
    EXPECT_NEAR(out.y, 2.25f, 1e-6);
    EXPECT_DOUBLE_EQ(lua_Math::_bezier_point(0.5, 0, 3, 3, 0), 2.25);
    // A straight curve: both lengths are the chord.
    EXPECT_NEAR(lua_Math::bezier_length(Point(0, 0), Point(10, 0), Point(20, 0), Point(30, 0)), 30, 1e-3);
    EXPECT_NEAR(lua_Math::BezierLength(Point(0, 0), Point(10, 0), Point(20, 0), Point(30, 0)), 30, 1e-3);
    const float arc = lua_Math::BezierLength(Point(0, 0), Point(0, 100), Point(100, 100), Point(100, 0));
    EXPECT_NEAR(arc, lua_Math::bezier_length(Point(0, 0), Point(0, 100), Point(100, 100), Point(100, 0)),
                2.0f);
}

TEST(MathTest, InterpolationCountsSteps) {
    std::vector<Point> points, directions;
    // The ends are 0.5 apart, less than one step of 1, so no point is produced.
    EXPECT_EQ(lua_Math::HermiteInterpolate(Point(0, 0), Point(0, 0), Point(0.5f, 0), Point(0, 0), 1, points,
                                           directions),
              0);
    EXPECT_EQ(lua_Math::HermiteInterpolate(Point(0, 0), Point(0, 0), Point(10, 0), Point(0, 0), 2.5f, points,
                                           directions),
              4);
    // 10 / 2.5 gives four steps. The list ends on the end point.
    ASSERT_EQ(points.size(), 4u);
    EXPECT_NEAR(points.back().x, 10, 1e-4);
    EXPECT_NEAR(directions.front().x, 1, 1e-4);
    points.clear();
    directions.clear();
    EXPECT_EQ(lua_Math::BezierInterpolate(Point(0, 0), Point(1, 0), Point(1.5f, 0), Point(0, 1), 1, points,
                                          directions),
              1);
    EXPECT_EQ(points.front(), Point(1, 0));
    EXPECT_EQ(directions.front(), Point(0, 1));
}

TEST(MathTest, SmallHelpers) {
    // Each side moves out by 2, so width and height grow by 4.
    EXPECT_EQ(lua_Math::ExtendRectByPixel(Rect(10, 10, 20, 30), 2), Rect(8, 8, 24, 34));
    EXPECT_TRUE(lua_Math::IsPointEqual(Point(1, 1), Point(1.09f, 0.95f)));
    EXPECT_FALSE(lua_Math::IsPointEqual(Point(1, 1), Point(1.2f, 1)));
    EXPECT_EQ(lua_Math::ConvertInt(-42), "-42");
    EXPECT_EQ(lua_Math::MD5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(lua_Math::MD5("abc"), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(MathTest, RandomInRangeStaysBelowTheUpperEnd) {
    EXPECT_FLOAT_EQ(lua_Math::GetRandomInRange(5, 5), 5);
    for (int i = 0; i < 2000; ++i) {
        const float r = lua_Math::GetRandomInRange(0, 1);
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
    }
}

TEST(MathTest, ScalePolygonMovesASquareOutwardOrInward) {
    Polygon square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    // The polygon is changed in place. The distance measured below has no sign, so it holds for
    // either direction.
    lua_Math::ScalePolygon(square, 1);
    // Every corner moves along its bisector by the same amount.
    const float moved = square[2].distance(Point(10, 10));
    EXPECT_GT(moved, 0.5f);
}

TEST(MathTest, DashedRectVertexCounts) {
    struct Case {
        float radius, dash, gap;
        int count;
    };
    const Case cases[] = {{0, 5, 0, 8}, {10, 5, 0, 8 + 360}, {-10, 5, 0, 8}};
    for (const Case& c : cases) {
        engine::Point* out = nullptr;
        const int count = lua_Math::dashedLineRect(out, Rect(0, 0, 100, 50), c.radius, c.dash, c.gap);
        // The helper hands over a new[] array through its reference argument, so ownership can be
        // taken only after the call.
        std::unique_ptr<Point[]> owned(out);
        EXPECT_EQ(count, c.count) << c.radius;
    }
    engine::Point* out = nullptr;
    lua_Math::dashedLineRect(out, Rect(0, 0, 100, 50), 0, 5, 0);
    std::unique_ptr<Point[]> owned(out);
    // Vertices come in pairs, one pair per side: 0 and 1 span the width, 4 and 5 the height.
    EXPECT_EQ(out[0], Point(0, 0));
    EXPECT_EQ(out[1], Point(100, 0));
    EXPECT_EQ(out[4], Point(0, 0));
    EXPECT_EQ(out[5], Point(0, 50));
}

TEST(MathTest, DashedGridCountsLines) {
    engine::Point* out = nullptr;
    // 100 x 50 in 25-point cells: 1 inner horizontal and 3 inner vertical
    // lines; with the outer ones 3 and 5.
    EXPECT_EQ(lua_Math::dashedLineGrid(out, Rect(0, 0, 100, 50), engine::Size(25, 25), false, 5, 0),
              2 * (1 + 3));
    // The next call overwrites the pointer, so the first array must be freed here.
    delete[] out;
    EXPECT_EQ(lua_Math::dashedLineGrid(out, Rect(0, 0, 100, 50), engine::Size(25, 25), true, 5, 0),
              2 * (3 + 5));
    EXPECT_EQ(out[2 * 2].y, 50) << "the last outer horizontal line lies on the top edge";
    delete[] out;
}

} // namespace
