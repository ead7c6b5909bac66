/*
 * Runs the triangulation on small outlines and judges most results by their geometry instead of a
 * fixed list of triangles. The output is read as a flat list with three points per triangle, and
 * the helpers turn each three into a signed area whose sign gives the winding.
 */
#include "src/scene/polygon/Triangulate.h"

#include <gtest/gtest.h>

namespace {

using V = Triangulate::Vector2d;
using Vs = Triangulate::Vector2dVector;

float signedArea(const V& a, const V& b, const V& c) {
    // Half the cross product of the two edges from a: (0, 0), (10, 0), (10, 10) gives (10 * 10 - 0
    // * 10) / 2 = 50, the reverse order -50.
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / 2;
}

void expectCounterClockwise(const Vs& triangles) {
    // Guards the reads of i + 1 and i + 2 below. A failure leaves only this helper; the calling
    // test goes on.
    ASSERT_EQ(triangles.size() % 3, 0u);
    for (std::size_t i = 0; i < triangles.size(); i += 3)
        EXPECT_GT(signedArea(triangles[i], triangles[i + 1], triangles[i + 2]), 0) << "triangle " << i / 3;
}

TEST(TriangulateTest, SquaresOfEitherWindingGiveTwoCounterClockwiseTriangles) {
    const Vs ccw = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const Vs cw = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
    for (const Vs& square : {ccw, cw}) {
        Vs out;
        ASSERT_TRUE(Triangulate::Process(square, out));
        EXPECT_EQ(out.size(), 6u);
        expectCounterClockwise(out);
    }
    EXPECT_FLOAT_EQ(Triangulate::Area(ccw), 100);
    EXPECT_FLOAT_EQ(Triangulate::Area(cw), -100);
}

TEST(TriangulateTest, CollinearAndTooShortOutlinesFail) {
    Vs out;
    EXPECT_FALSE(Triangulate::Process({{0, 0}, {5, 0}, {10, 0}}, out));
    EXPECT_FALSE(Triangulate::Process({{0, 0}, {5, 0}}, out));
}

TEST(TriangulateTest, AConcaveArrowGivesNMinusTwoTriangles) {
    const Vs arrow = {{0, 4}, {6, 4}, {6, 0}, {10, 6}, {6, 12}, {6, 8}, {0, 8}};
    Vs out;
    ASSERT_TRUE(Triangulate::Process(arrow, out));
    // Seven corners give five triangles, so 15 points.
    EXPECT_EQ(out.size(), 3u * (arrow.size() - 2));
    expectCounterClockwise(out);
    float area = 0;
    for (std::size_t i = 0; i < out.size(); i += 3)
        area += signedArea(out[i], out[i + 1], out[i + 2]);
    // Both sides are 48, 24 for the shaft and 24 for the head; a gap or an overlap alone would
    // change the sum.
    EXPECT_FLOAT_EQ(area, Triangulate::Area(arrow));
}

TEST(TriangulateTest, PointsOnAnEdgeCountAsInside) {
    EXPECT_TRUE(Triangulate::InsideTriangle(0, 0, 10, 0, 0, 10, 5, 0));
    EXPECT_TRUE(Triangulate::InsideTriangle(0, 0, 10, 0, 0, 10, 2, 2));
    EXPECT_FALSE(Triangulate::InsideTriangle(0, 0, 10, 0, 0, 10, 6, 6));
}

TEST(TriangulateTest, AnOutlinePointOnACandidateEarsEdgeBlocksThatEar) {
    // The point (5, 5) lies on the edge (0, 0)-(10, 10) of the ear at
    // (10, 0) and blocks it; the outline still triangulates.
    const Vs outline = {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}};
    Vs out;
    ASSERT_TRUE(Triangulate::Process(outline, out));
    for (std::size_t i = 0; i < out.size(); i += 3) {
        const bool isBlockedEar =
            out[i + 1].x == 10 && out[i + 1].y == 0 && out[i].x == 0 && out[i + 2].y == 10;
        EXPECT_FALSE(isBlockedEar);
    }
}

} // namespace
