#include "src/scene/polygon/TPPLPartition.h"
#include "tests/scene/PolygonTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using polygon_test::area;
using polygon_test::isConvex;
using polygon_test::polygon;

long indexOf(const TPPLPoly& poly, const TPPLPoint& p) {
    for (long i = 0; i < poly.GetNumPoints(); ++i) {
        if (poly[i] == p) return i;
    }
    return -1;
}

std::string describe(const TPPLPoly& poly) {
    std::ostringstream text;
    for (long i = 0; i < poly.GetNumPoints(); ++i)
        text << "(" << poly[i].x << ", " << poly[i].y << ") ";
    return text.str();
}

// The pieces tile the polygon: each is convex (no reflex corner) and
// counter-clockwise, made of polygon corners; every polygon edge is the side
// of exactly one piece, every other side is met by the reverse side of one
// other piece, and the areas add up.
testing::AssertionResult tiles(const TPPLPoly& poly, const TPPLPolyList& parts) {
    const long n = poly.GetNumPoints();
    std::map<std::pair<long, long>, int> sides;
    double total = 0;
    for (const TPPLPoly& piece : parts) {
        const long m = piece.GetNumPoints();
        if (m < 3 || !isConvex(piece) || area(piece) <= 0) {
            return testing::AssertionFailure() << "not a convex ccw piece: " << describe(piece);
        }
        total += area(piece);
        for (long i = 0; i < m; ++i) {
            const long u = indexOf(poly, piece[i]), v = indexOf(poly, piece[(i + 1) % m]);
            if (u < 0) return testing::AssertionFailure() << "corner off the polygon: " << describe(piece);
            if (++sides[{u, v}] > 1) return testing::AssertionFailure() << "side twice: " << u << "-" << v;
        }
    }
    for (const auto& [side, count] : sides) {
        const bool edge = side.second == (side.first + 1) % n;
        if (!edge && !sides.contains({side.second, side.first})) {
            return testing::AssertionFailure() << "unmatched cut " << side.first << "-" << side.second;
        }
    }
    for (long i = 0; i < n; ++i) {
        if (!sides.contains({i, (i + 1) % n})) return testing::AssertionFailure() << "edge " << i << " bare";
    }
    if (std::abs(total - area(poly)) > 1e-12 * std::abs(area(poly))) {
        return testing::AssertionFailure() << "areas " << total << " vs " << area(poly);
    }
    return testing::AssertionSuccess();
}

// --- exhaustive search ---
//
// The same rules as the partition: a diagonal lies inside the corners at
// both ends and meets no edge, and a piece is convex when no corner of it is
// reflex (straight corners allowed).

struct Diagonal {
    long i;
    long j;
};

// p, on the line through a and b, lies between them.
bool within(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Intersects answers true for two segments on one line that lie apart; they
// do not meet.
bool meet(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c, const TPPLPoint& d) {
    if (!TPPLPartition::Intersects(a, b, c, d)) return false;
    const bool oneLine = !TPPLPartition::IsConvex(a, b, c) && !TPPLPartition::IsReflex(a, b, c) &&
                         !TPPLPartition::IsConvex(a, b, d) && !TPPLPartition::IsReflex(a, b, d);
    return !oneLine || within(a, b, c) || within(a, b, d) || within(c, d, a) || within(c, d, b);
}

std::vector<Diagonal> diagonals(const TPPLPoly& poly) {
    const long n = poly.GetNumPoints();
    std::vector<Diagonal> out;
    for (long i = 0; i < n; ++i) {
        for (long j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;
            if (!TPPLPartition::InCone(poly[(i + n - 1) % n], poly[i], poly[i + 1], poly[j])) continue;
            if (!TPPLPartition::InCone(poly[j - 1], poly[j], poly[(j + 1) % n], poly[i])) continue;
            bool clear = true;
            for (long k = 0; k < n && clear; ++k)
                clear = !meet(poly[i], poly[j], poly[k], poly[(k + 1) % n]);
            if (clear) out.push_back({i, j});
        }
    }
    return out;
}

// Splits the piece (polygon corner indices in order) along each diagonal
// with both ends on it, then checks the corners of the final pieces.
bool convexPieces(const TPPLPoly& poly, const std::vector<long>& piece, std::vector<Diagonal> cuts) {
    for (std::size_t c = 0; c < cuts.size(); ++c) {
        auto first = std::find(piece.begin(), piece.end(), cuts[c].i);
        auto second = std::find(piece.begin(), piece.end(), cuts[c].j);
        if (first == piece.end() || second == piece.end()) continue;
        if (second < first) std::swap(first, second);
        const std::vector<long> one(first, second + 1);
        std::vector<long> other(second, piece.end());
        other.insert(other.end(), piece.begin(), first + 1);
        cuts.erase(cuts.begin() + static_cast<long>(c));
        return convexPieces(poly, one, cuts) && convexPieces(poly, other, cuts);
    }
    const std::size_t m = piece.size();
    for (std::size_t k = 0; k < m; ++k) {
        if (TPPLPartition::IsReflex(poly[piece[(k + m - 1) % m]], poly[piece[k]], poly[piece[(k + 1) % m]])) {
            return false;
        }
    }
    return true;
}

void search(const TPPLPoly& poly, const std::vector<Diagonal>& all, std::size_t next,
            std::vector<Diagonal>& chosen, const std::vector<long>& whole, long& best) {
    if (best >= 0 && static_cast<long>(chosen.size()) + 1 >= best) return;
    if (convexPieces(poly, whole, chosen)) {
        best = static_cast<long>(chosen.size()) + 1;
        return;
    }
    for (std::size_t d = next; d < all.size(); ++d) {
        bool free = true;
        for (const Diagonal& c : chosen) {
            free = free && !meet(poly[all[d].i], poly[all[d].j], poly[c.i], poly[c.j]);
        }
        if (!free) continue;
        chosen.push_back(all[d]);
        search(poly, all, d + 1, chosen, whole, best);
        chosen.pop_back();
    }
}

// The fewest convex pieces over every set of non-crossing diagonals, or -1.
long fewestPieces(const TPPLPoly& poly) {
    std::vector<long> whole(static_cast<std::size_t>(poly.GetNumPoints()));
    for (std::size_t i = 0; i < whole.size(); ++i)
        whole[i] = static_cast<long>(i);
    std::vector<Diagonal> chosen;
    long best = -1;
    search(poly, diagonals(poly), 0, chosen, whole, best);
    return best;
}

// A polygon star-shaped around the origin: integer corners in angle order,
// each turning strictly left around the origin from the one before.
TPPLPoly randomStarPolygon(std::mt19937& rng, long n, int range) {
    std::uniform_int_distribution<int> coordinate(-range, range);
    while (true) {
        std::vector<TPPLPoint> points;
        while (static_cast<long>(points.size()) < n) {
            const TPPLPoint p{static_cast<double>(coordinate(rng)), static_cast<double>(coordinate(rng))};
            if (p != TPPLPoint{0, 0}) points.push_back(p);
        }
        std::sort(points.begin(), points.end(), [](const TPPLPoint& a, const TPPLPoint& b) {
            return std::atan2(a.y, a.x) < std::atan2(b.y, b.x);
        });
        bool star = true;
        for (std::size_t i = 0; i < points.size() && star; ++i) {
            star = TPPLPartition::IsConvex({0, 0}, points[i], points[(i + 1) % points.size()]);
        }
        if (star) return polygon(points);
    }
}

// Unit columns of random heights on the x axis: many reflex corners and
// many diagonals in line with edges and with each other.
TPPLPoly randomHistogram(std::mt19937& rng, int columns, int tallest) {
    std::uniform_int_distribution<int> height(1, tallest);
    std::vector<TPPLPoint> points{{0, 0}, {static_cast<double>(columns), 0}};
    for (int c = columns - 1; c >= 0; --c) {
        const double h = height(rng);
        const TPPLPoint right{c + 1.0, h};
        if (points.back() != right) points.push_back(right);
        points.push_back({static_cast<double>(c), h});
    }
    return polygon(points);
}

// --- cases ---

// A comb of `teeth` unit teeth with unit gaps on a bar of height 1. Every
// gap has two reflex corners; one diagonal settles two of them only across
// the foot of an inner tooth (leaving the bar straight corners), so the best
// is teeth + 1 pieces.
TPPLPoly comb(int teeth) {
    const double right = 2 * teeth - 1;
    std::vector<TPPLPoint> points{{0, 0}, {right, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        points.push_back({2.0 * t + 1, 2});
        points.push_back({2.0 * t, 2});
        if (t > 0) {
            points.push_back({2.0 * t, 1});
            points.push_back({2.0 * t - 1, 1});
        }
    }
    return polygon(points);
}

// A saw of `valleys` V-shaped notches over a flat base with a vertex under
// every valley. A diagonal between two valleys runs level and leaves both
// reflex, so each valley needs a cut of its own: the best is valleys + 1
// pieces, cut straight down.
TPPLPoly zigzag(int valleys) {
    std::vector<TPPLPoint> points{{0, 0}};
    for (int v = 0; v < valleys; ++v)
        points.push_back({2.0 * v + 1, 0});
    points.push_back({2.0 * valleys, 0});
    for (int x = 2 * valleys; x >= 0; --x)
        points.push_back({static_cast<double>(x), x % 2 == 1 ? 2.0 : 4.0});
    return polygon(points);
}

const TPPLPoly kEll = polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 20}, {0, 20}});
// Two bars joined by a stem: cut level across both ends of the stem, the bars
// keep straight corners where it meets them.
const TPPLPoly kIBeam =
    polygon({{0, 0}, {5, 0}, {5, 1}, {3, 1}, {3, 4}, {5, 4}, {5, 5}, {0, 5}, {0, 4}, {2, 4}, {2, 1}, {0, 1}});

struct Case {
    const char* name;
    TPPLPoly poly;
    long pieces;
};

// Each case partitions into its number of pieces that tile it; the
// exhaustive search confirms the number when asked (small cases only).
void expectPieces(const std::vector<Case>& cases, bool searched) {
    TPPLPartition partition;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPPLPolyList parts;
        ASSERT_TRUE(partition.ConvexPartition_OPT(c.poly, parts));
        EXPECT_EQ(static_cast<long>(parts.size()), c.pieces);
        if (searched) EXPECT_EQ(fewestPieces(c.poly), c.pieces) << "the exhaustive search agrees";
        EXPECT_TRUE(tiles(c.poly, parts));
    }
}

TEST(TPPLConvexPartitionTest, FindsTheFewestPiecesOfHandMadePolygons) {
    const std::vector<Case> cases{
        {"ell with one reflex corner", kEll, 2},
        {"dart", polygon({{0, 0}, {4, 2}, {8, 0}, {4, 6}}), 2},
        {"two notches facing each other", polygon({{0, 0}, {2, 1}, {4, 0}, {4, 4}, {2, 3}, {0, 4}}), 2},
        {"notch on a straight edge", polygon({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}}), 2},
        {"comb of two teeth", comb(2), 3},
        {"comb of three teeth", comb(3), 4},
        {"comb of four teeth", comb(4), 5},
        {"zig-zag of two valleys", zigzag(2), 3},
        {"zig-zag of three valleys", zigzag(3), 4},
        {"I-beam", kIBeam, 3},
    };
    expectPieces(cases, true);
}

TEST(TPPLConvexPartitionTest, KeepsTheCountOnLongCombsAndSaws) {
    const std::vector<Case> cases{
        {"comb of ten teeth", comb(10), 11},
        {"comb of thirty teeth", comb(30), 31},
        {"zig-zag of ten valleys", zigzag(10), 11},
        {"zig-zag of thirty valleys", zigzag(30), 31},
    };
    expectPieces(cases, false);
}

TEST(TPPLConvexPartitionTest, ReturnsPolygonsWithoutReflexCornersWhole) {
    const std::vector<Case> cases{
        {"triangle", polygon({{0, 0}, {4, 0}, {0, 4}}), 1},
        {"hexagon", polygon({{0, 0}, {4, -1}, {8, 0}, {8, 4}, {4, 5}, {0, 4}}), 1},
        {"square with a straight corner", polygon({{0, 0}, {2, 0}, {4, 0}, {4, 4}, {0, 4}}), 1},
    };
    TPPLPartition partition;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPPLPolyList parts;
        ASSERT_TRUE(partition.ConvexPartition_OPT(c.poly, parts));
        ASSERT_EQ(static_cast<long>(parts.size()), c.pieces);
        ASSERT_EQ(parts.front().GetNumPoints(), c.poly.GetNumPoints());
        for (long i = 0; i < c.poly.GetNumPoints(); ++i)
            EXPECT_EQ(parts.front()[i], c.poly[i]) << i;
    }
}

TEST(TPPLConvexPartitionTest, AppendsAfterEarlierParts) {
    const TPPLPoly earlier = polygon({{-5, -5}, {-4, -5}, {-4, -4}});
    TPPLPolyList parts{earlier};
    TPPLPartition partition;
    ASSERT_TRUE(partition.ConvexPartition_OPT(kEll, parts));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts.front()[0], earlier[0]);
    parts.pop_front();
    EXPECT_TRUE(tiles(kEll, parts));
}

TEST(TPPLConvexPartitionTest, BeatsHertelMehlhorn) {
    // One reflex corner, (1, 1): the diagonal from it to (-1, -4) leaves two
    // quadrilaterals, but ear clipping cuts off both ears beside it and the
    // merging ends with three pieces.
    const TPPLPoly poly = polygon({{-1, -4}, {3, 0}, {4, 3}, {1, 1}, {-2, 4}, {-2, 2}});
    TPPLPartition partition;
    TPPLPolyList optimal, merged;
    ASSERT_TRUE(partition.ConvexPartition_OPT(poly, optimal));
    ASSERT_TRUE(partition.ConvexPartition_HM(poly, merged));
    EXPECT_EQ(optimal.size(), 2u);
    EXPECT_EQ(merged.size(), 3u);
    EXPECT_TRUE(tiles(poly, optimal));
}

TEST(TPPLConvexPartitionTest, RejectsPolygonsItCannotSplitAndLeavesThePartsAlone) {
    struct Bad {
        const char* name;
        TPPLPoly poly;
    };
    const TPPLPoly pentagram = polygon({{0, 3}, {-2, -3}, {3, 1}, {-3, 1}, {2, -3}});
    ASSERT_TRUE(isConvex(pentagram)) << "it turns left at every corner";
    const std::vector<Bad> cases{
        {"no points", polygon({})},
        {"two points", polygon({{0, 0}, {1, 0}})},
        {"three collinear points", polygon({{0, 0}, {1, 0}, {2, 0}})},
        {"bow-tie", polygon({{0, 0}, {2, 2}, {2, 0}, {0, 2}})},
        {"lopsided bow-tie", polygon({{0, 0}, {0, 2}, {4, 0}, {4, 4}})},
        {"pentagram", pentagram},
        {"clockwise ell", polygon({{0, 0}, {0, 20}, {10, 20}, {10, 10}, {20, 10}, {20, 0}})},
        {"repeated corner", polygon({{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 10}, {10, 20}, {0, 20}})},
        {"corner touching an edge", polygon({{0, 0}, {4, 0}, {4, 4}, {2, 0}, {0, 4}})},
    };
    const TPPLPoly earlier = polygon({{-5, -5}, {-4, -5}, {-4, -4}});
    TPPLPartition partition;
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        TPPLPolyList parts{earlier};
        EXPECT_FALSE(partition.ConvexPartition_OPT(c.poly, parts));
        ASSERT_EQ(parts.size(), 1u);
        EXPECT_EQ(parts.front()[2], earlier[2]);
    }
}

// The fewest pieces agree with the exhaustive search, and the pieces tile.
void expectFewest(TPPLPartition& partition, const TPPLPoly& poly) {
    SCOPED_TRACE(describe(poly));
    const long fewest = fewestPieces(poly);
    TPPLPolyList parts;
    ASSERT_EQ(partition.ConvexPartition_OPT(poly, parts), fewest > 0);
    EXPECT_EQ(static_cast<long>(parts.size()), std::max(fewest, 0L));
    EXPECT_TRUE(tiles(poly, parts));
}

TEST(TPPLConvexPartitionTest, MatchesExhaustiveSearchOnRandomPolygons) {
    std::mt19937 rng(20240611);
    TPPLPartition partition;
    int reflex = 0;
    for (int round = 0; round < 400; ++round) {
        const TPPLPoly star = randomStarPolygon(rng, 4 + round % 6, 2 + round % 6);
        reflex += !isConvex(star);
        expectFewest(partition, star);
        expectFewest(partition, randomHistogram(rng, 2 + round % 4, 1 + round % 3));
    }
    EXPECT_GT(reflex, 200) << "most star polygons need cutting";
}

} // namespace
