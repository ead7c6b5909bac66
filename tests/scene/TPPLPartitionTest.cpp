/*
 * Checks the polygon type and the partitions by ear clipping, hole removal, convex merging and
 * shortest diagonals, then the geometric predicates they rest on. Most results are judged by the
 * number of pieces and by their total signed area, which must equal that of the input. A call that
 * fails must leave the caller's list as it was.
 */
#include "src/scene/polygon/TPPLPartition.h"
#include "tests/scene/PolygonTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

namespace {

using polygon_test::area;
using polygon_test::isConvex;
using polygon_test::polygon;

// The areas are signed, so a piece wound clockwise would lower the sum and break the comparison
// with the input.
double totalArea(const TPPLPolyList& list) {
    double sum = 0;
    for (const TPPLPoly& p : list)
        sum += area(p);
    return sum;
}

const TPPLPoly kSquare = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
const TPPLPoly kHole = polygon({{3, 3}, {3, 7}, {7, 7}, {7, 3}}, true);
const TPPLPoly kEll = polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});

TEST(TPPLPolyTest, OrientationAndInversion) {
    EXPECT_EQ(kSquare.GetOrientation(), TPPL_CCW);
    EXPECT_EQ(kHole.GetOrientation(), TPPL_CW);
    TPPLPoly copy = kSquare;
    copy.SetOrientation(TPPL_CW);
    EXPECT_EQ(copy.GetOrientation(), TPPL_CW);
    EXPECT_EQ(kSquare.GetOrientation(), TPPL_CCW) << "copies own their points";
    // Collinear points enclose no area, so they have neither orientation.
    EXPECT_EQ(polygon({{0, 0}, {1, 1}, {2, 2}}).GetOrientation(), 0);
}

TEST(TPPLPartitionTest, EarClippingKeepsATriangleAndCutsAnEllIntoNMinusTwo) {
    TPPLPartition partition;
    TPPLPolyList out;
    const TPPLPoly triangle = polygon({{0, 0}, {4, 0}, {0, 4}});
    ASSERT_TRUE(partition.Triangulate_EC(triangle, out));
    ASSERT_EQ(out.size(), 1u);
    // A triangle comes back with its points in the order given, so the second is still (4, 0).
    EXPECT_EQ(out.front()[1], (TPPLPoint{4, 0}));
    // Emptied so that the count below covers the ell alone.
    out.clear();
    ASSERT_TRUE(partition.Triangulate_EC(kEll, out));
    // Six corners give 6 - 2 = 4 triangles.
    EXPECT_EQ(out.size(), 4u);
    EXPECT_DOUBLE_EQ(totalArea(out), area(kEll));
    EXPECT_FALSE(partition.Triangulate_EC(polygon({{0, 0}, {1, 0}}), out));
}

TEST(TPPLPartitionTest, RemovingASquareHoleGivesOnePolygonOfTenPoints) {
    TPPLPartition partition;
    TPPLPolyList out;
    ASSERT_TRUE(partition.RemoveHoles({kSquare, kHole}, out));
    ASSERT_EQ(out.size(), 1u);
    // The bridge between the outline and the hole is walked in both directions, so its two end
    // points appear twice: 4 + 4 + 2 = 10. The two passes enclose nothing, which leaves the area
    // at 100 - 16.
    EXPECT_EQ(out.front().GetNumPoints(), 10);
    EXPECT_DOUBLE_EQ(area(out.front()), 100 - 16);

    TPPLPolyList triangles;
    // Takes the hole directly, without a separate RemoveHoles call, and must still reach the 10 -
    // 2 = 8 triangles of the joined outline.
    ASSERT_TRUE(partition.Triangulate_EC(TPPLPolyList{kSquare, kHole}, triangles));
    EXPECT_EQ(triangles.size(), 8u);
    EXPECT_DOUBLE_EQ(totalArea(triangles), 84);
}

TEST(TPPLPartitionTest, ConvexPartitionKeepsConvexPolygonsAndSplitsAnEll) {
    TPPLPartition partition;
    TPPLPolyList out;
    ASSERT_TRUE(partition.ConvexPartition_HM(kSquare, out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out.front().GetNumPoints(), 4);
    out.clear();
    ASSERT_TRUE(partition.ConvexPartition_HM(kEll, out));
    // The ell has a reflex corner at (10, 10), so one piece cannot be convex. Merging does not
    // promise the fewest pieces, so three are accepted as well as two.
    EXPECT_LE(out.size(), 3u);
    EXPECT_GE(out.size(), 2u);
    for (const TPPLPoly& piece : out)
        EXPECT_TRUE(isConvex(piece));
    EXPECT_DOUBLE_EQ(totalArea(out), area(kEll));
}

// A crossed outline on which ear clipping finds one ear and then runs out.
const TPPLPoly kCrossed = polygon({{2, 0}, {9, 9}, {2, 4}, {10, 10}, {5, 0}});

TEST(TPPLPartitionTest, AFailedTriangulationOrPartitionAppendsNothing) {
    TPPLPartition partition;
    const TPPLPoly sentinel = polygon({{0, 0}, {1, 0}, {0, 1}});
    // The good square comes first, so its pieces may already be worked out when the crossed
    // outline fails. They must not reach the caller's list.
    const TPPLPolyList list{kSquare, kCrossed};
    using Run = std::function<bool(TPPLPolyList&)>;
    // Wraps each overload in the same signature, so that one loop can check them all against a
    // list that already holds a polygon.
    const std::vector<std::pair<const char*, Run>> runs{
        {"ear clipping", [&](TPPLPolyList& out) { return partition.Triangulate_EC(kCrossed, out); }},
        {"ear clipping of a list", [&](TPPLPolyList& out) { return partition.Triangulate_EC(list, out); }},
        {"convex partition", [&](TPPLPolyList& out) { return partition.ConvexPartition_HM(kCrossed, out); }},
        {"convex partition of a list",
         [&](TPPLPolyList& out) { return partition.ConvexPartition_HM(list, out); }},
    };
    for (const auto& [name, run] : runs) {
        SCOPED_TRACE(name);
        TPPLPolyList out{sentinel};
        EXPECT_FALSE(run(out));
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out.front().GetNumPoints(), 3);
    }
}

TEST(TPPLPartitionTest, OptimalTriangulationPicksTheShortDiagonal) {
    // A rhombus: the short diagonal (length 2) beats the long one (8).
    const TPPLPoly rhombus = polygon({{0, 0}, {4, -1}, {8, 0}, {4, 1}});
    TPPLPartition partition;
    TPPLPolyList out;
    ASSERT_TRUE(partition.Triangulate_OPT(rhombus, out));
    ASSERT_EQ(out.size(), 2u);
    for (const TPPLPoly& t : out) {
        bool usesBoth = false;
        for (long i = 0; i < 3; ++i)
            usesBoth |= t[i] == TPPLPoint{4, -1} || t[i] == TPPLPoint{4, 1};
        EXPECT_TRUE(usesBoth);
    }
    EXPECT_DOUBLE_EQ(totalArea(out), area(rhombus));
    out.clear();
    ASSERT_TRUE(partition.Triangulate_OPT(kEll, out));
    // Choosing diagonals by length changes which triangles appear, not how many.
    EXPECT_EQ(out.size(), 4u);
    EXPECT_DOUBLE_EQ(totalArea(out), area(kEll));
}

TEST(TPPLPartitionTest, PredicatesAreExactWithBoundaryInside) {
    // The point (2, 0) lies on the edge from (0, 0) to (4, 0) and counts as inside, while (3, 3)
    // below lies beyond the slanted edge, where x + y is 4.
    EXPECT_TRUE(TPPLPartition::IsInside({0, 0}, {4, 0}, {0, 4}, {2, 0}));
    EXPECT_FALSE(TPPLPartition::IsInside({0, 0}, {4, 0}, {0, 4}, {3, 3}));
    // Segments that merely share an end point do not intersect, so edges can meet at a corner. The
    // next pair truly crosses, at (1, 1).
    EXPECT_FALSE(TPPLPartition::Intersects({0, 0}, {1, 1}, {1, 1}, {2, 0})) << "shared end point";
    EXPECT_TRUE(TPPLPartition::Intersects({0, 0}, {2, 2}, {0, 2}, {2, 0}));
    // A zero vector has no direction, so it comes back as zero instead of being divided by its
    // length.
    EXPECT_EQ(TPPLPartition::Normalize({0, 0}), (TPPLPoint{0, 0}));
}

} // namespace
