/*
 * Checks the monotone partition and the triangulation built on it, using helpers that judge the
 * pieces by geometry alone. A region is a list of outlines in which outer ones wind
 * counter-clockwise and holes clockwise, so signed areas and winding numbers can simply be added
 * up. A table of hole-free shapes drives the parameterized tests, and separate tests cover regions
 * with holes and input that has to be refused.
 */
#include "src/scene/polygon/TPPLPartition.h"
#include "tests/scene/PolygonTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using polygon_test::area;
using polygon_test::isConvex;
using polygon_test::polygon;

// Winding number of p around the outline (p off the boundary).
int winding(const TPPLPoly& poly, const TPPLPoint& p) {
    int w = 0;
    const long n = poly.GetNumPoints();
    for (long i = 0; i < n; ++i) {
        const TPPLPoint& a = poly[i];
        const TPPLPoint& b = poly[(i + 1) % n];
        // Positive when p lies to the left of the edge from a to b, negative when it lies to the
        // right.
        const double side = (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
        // Counts the edges crossed by a ray from p towards larger x: upward ones add 1, downward
        // ones take 1 away. The lower end belongs to the edge and the upper end does not, so a
        // corner level with p is not counted twice. For (5, 5) in a square of side 10, the right
        // edge gives side = 50 and w = 1, while the left edge also gives 50 but runs down, so it
        // is skipped.
        if (a.y <= p.y && b.y > p.y && side > 0) ++w;
        if (a.y > p.y && b.y <= p.y && side < 0) --w;
    }
    return w;
}

bool insideRegion(const TPPLPolyList& region, const TPPLPoint& p) {
    int w = 0;
    for (const TPPLPoly& poly : region)
        w += winding(poly, p);
    // Inside a hole the outer outline gives 1 and the hole gives -1, so the sum is 0 and the point
    // is outside the region.
    return w == 1;
}

// Compares coordinates exactly, so a partition must copy its corners from the input and never
// compute new ones.
bool usesOnlyInputPoints(const TPPLPolyList& region, const TPPLPoly& piece) {
    for (long i = 0; i < piece.GetNumPoints(); ++i) {
        bool found = false;
        for (const TPPLPoly& poly : region)
            for (long k = 0; k < poly.GetNumPoints() && !found; ++k)
                found = poly[k] == piece[i];
        if (!found) return false;
    }
    return true;
}

// The pieces tile the region: positive, input points only, convex ones
// centred inside it, and their areas add up to the region's.
void expectTiling(const TPPLPolyList& region, const TPPLPolyList& pieces) {
    // Holes have negative area, so this sum is the area of the region without them.
    double expected = 0;
    for (const TPPLPoly& poly : region)
        expected += area(poly);
    double sum = 0;
    for (const TPPLPoly& piece : pieces) {
        EXPECT_GT(area(piece), 0);
        EXPECT_TRUE(usesOnlyInputPoints(region, piece));
        // The mean of the corners of a piece that is not convex can fall outside it, so such a
        // piece only counts towards the area.
        if (!isConvex(piece)) {
            sum += area(piece);
            continue;
        }
        TPPLPoint c;
        for (long i = 0; i < piece.GetNumPoints(); ++i)
            c = c + piece[i];
        // The mean of a convex piece's corners lies strictly inside it, which keeps the point off
        // the boundary as winding requires.
        EXPECT_TRUE(insideRegion(region, c / static_cast<double>(piece.GetNumPoints())));
        sum += area(piece);
    }
    EXPECT_NEAR(sum, expected, 1e-9 * std::fabs(expected));
}

bool isMonotone(const TPPLPoly& poly) {
    // Monotone in the sweep order: exactly one local top in the cycle.
    const long n = poly.GetNumPoints();
    int tops = 0;
    for (long i = 0; i < n; ++i) {
        const TPPLPoint& p = poly[i];
        // The comb shape as a whole has three such tops, (3, 4), (7, 5) and one end of its flat
        // upper edge, so it has to be cut.
        if (TPPLPartition::Below(poly[(i + n - 1) % n], p) && TPPLPartition::Below(poly[(i + 1) % n], p))
            ++tops;
    }
    return tops == 1;
}

struct Shape {
    // Also used as the test name suffix, so it must be unique and made of letters, digits or
    // underscores.
    std::string name;
    std::vector<TPPLPoint> points;
};

// Every outline here is listed counter-clockwise, and the first test asserts it. The table must
// stay above the suite instantiation, which reads it during static initialization.
const std::vector<Shape> kShapes = {
    {"triangle", {{0, 0}, {4, 0}, {0, 4}}},
    {"convexHexagon", {{2, 0}, {6, 0}, {8, 3}, {6, 6}, {2, 6}, {0, 3}}},
    {"ell", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}}},
    {"arrow", {{0, 0}, {5, 2}, {10, 0}, {5, 10}}},
    // Split vertices (notches from below) and merge vertices (from above).
    {"comb", {{0, 0}, {2, 0}, {3, 4}, {4, 0}, {6, 0}, {7, 5}, {8, 0}, {10, 0}, {10, 10}, {0, 10}}},
    {"crown", {{0, 0}, {10, 0}, {10, 10}, {8, 4}, {6, 10}, {5, 3}, {4, 10}, {2, 5}, {0, 10}}},
    {"star", {{0, 3}, {3, 3}, {4, 0}, {5, 3}, {8, 3}, {5.5, 5}, {6.5, 8}, {4, 6}, {1.5, 8}, {2.5, 5}}},
    {"zigzagSides", {{0, 0}, {6, 0}, {4, 2}, {6, 4}, {4, 6}, {6, 8}, {0, 8}, {2, 6}, {0, 4}, {2, 2}}},
    {"collinearEdges", {{0, 0}, {2, 0}, {4, 0}, {4, 2}, {4, 4}, {2, 4}, {2, 2}, {0, 2}}},
};

class MonotoneShapes : public testing::TestWithParam<Shape> {};

TEST_P(MonotoneShapes, TriangulatesCounterClockwiseAndRejectsClockwise) {
    const TPPLPoly poly = polygon(GetParam().points);
    ASSERT_EQ(poly.GetOrientation(), TPPL_CCW);
    TPPLPartition partition;
    TPPLPolyList triangles;
    ASSERT_TRUE(partition.Triangulate_MONO(poly, triangles));
    // A simple polygon of n corners always gives n - 2 triangles: the comb's 10 corners give 8.
    // Straight corners count too, so collinearEdges with 8 gives 6.
    EXPECT_EQ(static_cast<long>(triangles.size()), poly.GetNumPoints() - 2);
    for (const TPPLPoly& t : triangles)
        EXPECT_EQ(t.GetNumPoints(), 3);
    expectTiling({poly}, triangles);

    TPPLPoly clockwise = poly;
    clockwise.Invert();
    TPPLPolyList untouched;
    EXPECT_FALSE(partition.Triangulate_MONO(clockwise, untouched));
    EXPECT_FALSE(partition.MonotonePartition({clockwise}, untouched));
    // Both refused calls share this list, so it also shows that neither left a partial result.
    EXPECT_TRUE(untouched.empty());
}

TEST_P(MonotoneShapes, PartitionGivesMonotonePieces) {
    const TPPLPoly poly = polygon(GetParam().points);
    TPPLPartition partition;
    TPPLPolyList pieces;
    ASSERT_TRUE(partition.MonotonePartition({poly}, pieces));
    for (const TPPLPoly& piece : pieces)
        EXPECT_TRUE(isMonotone(piece));
    expectTiling({poly}, pieces);
}

INSTANTIATE_TEST_SUITE_P(Shapes, MonotoneShapes, testing::ValuesIn(kShapes),
                         [](const testing::TestParamInfo<Shape>& info) { return info.param.name; });

const TPPLPoly kSquare = polygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
// A hole needs both the clockwise order and the true flag. This one has level edges at top and
// bottom, while the diamond has single corners there.
const TPPLPoly kHole = polygon({{3, 3}, {3, 7}, {7, 7}, {7, 3}}, true);
const TPPLPoly kDiamondHole = polygon({{5, 2}, {3, 5}, {5, 8}, {7, 5}}, true);

TEST(TPPLMonotoneTest, HolesAreTakenDirectlyOrAfterRemoval) {
    TPPLPartition partition;
    for (const TPPLPoly& hole : {kHole, kDiamondHole}) {
        const TPPLPolyList region{kSquare, hole};
        TPPLPolyList direct;
        ASSERT_TRUE(partition.Triangulate_MONO(region, direct));
        // Here 4 + 4 corners and one hole give 8 + 2 - 2 = 8.
        EXPECT_EQ(direct.size(), 8u) << "n + 2 * holes - 2 triangles";
        expectTiling(region, direct);

        TPPLPolyList spliced, viaBridge;
        ASSERT_TRUE(partition.RemoveHoles(region, spliced));
        ASSERT_TRUE(partition.Triangulate_MONO(spliced, viaBridge));
        // The spliced outline has 10 corners, because both ends of the bridge to the hole appear
        // twice, and 10 - 2 is again 8.
        EXPECT_EQ(viaBridge.size(), 8u);
        expectTiling(region, viaBridge);

        TPPLPolyList pieces;
        ASSERT_TRUE(partition.MonotonePartition(region, pieces));
        EXPECT_GE(pieces.size(), 2u) << "a hole cannot stay inside one monotone piece";
        for (const TPPLPoly& piece : pieces)
            EXPECT_TRUE(isMonotone(piece));
        expectTiling(region, pieces);
    }
}

TEST(TPPLMonotoneTest, BadInputFails) {
    TPPLPartition partition;
    TPPLPolyList out;
    EXPECT_FALSE(partition.Triangulate_MONO(polygon({{0, 0}, {1, 0}}), out));
    EXPECT_FALSE(partition.Triangulate_MONO(polygon({}), out));
    EXPECT_FALSE(partition.Triangulate_MONO(kHole, out)) << "a lone hole";
    // kHole runs clockwise, so its reversed copy runs counter-clockwise like an outer outline.
    TPPLPoly clockwiseHole = kHole;
    clockwiseHole.Invert();
    EXPECT_FALSE(partition.Triangulate_MONO(TPPLPolyList{kSquare, clockwiseHole}, out))
        << "hole wound outward";
    // The square alone would be fine; the two-point outline after it makes the whole call fail.
    EXPECT_FALSE(partition.MonotonePartition({kSquare, polygon({{1, 1}, {2, 2}})}, out));
    EXPECT_TRUE(out.empty());
}

} // namespace
