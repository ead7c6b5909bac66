// Monotone partition (plane sweep) and the stack triangulation of monotone
// pieces, members of TPPLPartition.
#include "src/scene/polygon/TPPLPartition.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <utility>
#include <vector>

namespace {

// Splits outlines with holes into y-monotone pieces and those into triangles. MonotonePartition
// classes vertices by where their neighbours fall in the sweep, collects diagonals from the top
// down, and lets collectFaces trace the pieces out of edges plus diagonals; TriangulateMonotone
// then reduces a piece with a stack. Triangulate_MONO chains the two, the second relying on
// counter-clockwise pieces from the first. Both sort by the same top-down order with ties broken
// by index, and results gather in local lists, so a failed call leaves the caller's output as it
// was.
enum class VertexType { Start, End, Split, Merge, Regular };

double cross(const TPPLPoint& o, const TPPLPoint& a, const TPPLPoint& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// x of the segment u-l on the horizontal line through y.
double xAt(const TPPLPoint& u, const TPPLPoint& l, double y) {
    // A horizontal segment would divide by zero below, so its right end stands for it.
    if (u.y == l.y) return std::max(u.x, l.x);
    return u.x + (y - u.y) * (l.x - u.x) / (l.y - u.y);
}

// The outgoing half-edge at `at` that comes first clockwise after the
// direction back to `from`: it continues the face lying left of from->at.
long nextInFace(const std::vector<TPPLPoint>& points, const std::vector<long>& outgoing, long from, long at) {
    const TPPLPoint& c = points[at];
    const double back = std::atan2(points[from].y - c.y, points[from].x - c.x);
    long best = -1;
    double bestTurn = 0;
    for (long to : outgoing) {
        // Turns are brought into (0, 2 pi] and the smallest wins. Going from (0,0) to (1,0), back
        // is pi: an edge to (1,1) turns pi/2, a diagonal to (0,1) only pi/4, so the diagonal is
        // taken and cuts the face there.
        double turn = back - std::atan2(points[to].y - c.y, points[to].x - c.x);
        while (turn <= 0)
            turn += 2 * std::numbers::pi;
        while (turn > 2 * std::numbers::pi)
            turn -= 2 * std::numbers::pi;
        // Going straight back is the last resort; without this, rounding could make it look like
        // the smallest turn.
        if (to == from) turn = 2 * std::numbers::pi;
        if (best == -1 || turn < bestTurn) {
            best = to;
            bestTurn = turn;
        }
    }
    return best;
}

// Walks the faces of the polygon edges plus diagonals; every half-edge
// bounds exactly one piece, interior on its left.
bool collectFaces(const std::vector<TPPLPoint>& points, const std::vector<std::vector<long>>& outgoing,
                  TPPLPolyList& pieces) {
    const long n = static_cast<long>(points.size());
    std::vector<std::vector<char>> used(points.size());
    long halfEdges = 0;
    for (long i = 0; i < n; ++i) {
        used[i].assign(outgoing[i].size(), 0);
        halfEdges += static_cast<long>(outgoing[i].size());
    }
    // Marks one unused copy of the half-edge, so the same diagonal listed twice can still be
    // walked once per copy. False means the walk ran into a half-edge already spent.
    auto take = [&](long from, long to) {
        for (std::size_t k = 0; k < outgoing[from].size(); ++k) {
            if (outgoing[from][k] == to && !used[from][k]) {
                used[from][k] = 1;
                return true;
            }
        }
        return false;
    };
    for (long start = 0; start < n; ++start) {
        for (std::size_t k = 0; k < outgoing[start].size(); ++k) {
            if (used[start][k]) continue;
            used[start][k] = 1;
            std::vector<long> face{start};
            long from = start, at = outgoing[start][k];
            while (at != start) {
                if (static_cast<long>(face.size()) > halfEdges) return false;
                face.push_back(at);
                const long to = nextInFace(points, outgoing[at], from, at);
                if (!take(at, to)) return false;
                from = at;
                at = to;
            }
            TPPLPoly piece;
            piece.Init(static_cast<long>(face.size()));
            for (std::size_t i = 0; i < face.size(); ++i)
                piece[static_cast<long>(i)] = points[face[i]];
            pieces.push_back(piece);
        }
    }
    return true;
}

} // namespace

// Exact comparison with no tolerance. The x tie-break gives horizontal edges a direction: swept
// from the top, (5,2) comes before (1,2).
bool TPPLPartition::Below(const TPPLPoint& p1, const TPPLPoint& p2) {
    return p1.y < p2.y || (p1.y == p2.y && p1.x < p2.x);
}

bool TPPLPartition::MonotonePartition(const TPPLPolyList& inpolys, TPPLPolyList& monotonePolys) {
    std::vector<MonotoneVertex> v;
    for (const TPPLPoly& poly : inpolys) {
        const long n = poly.GetNumPoints();
        if (n < 3) return false;
        if (poly.GetOrientation() != (poly.IsHole() ? TPPL_CW : TPPL_CCW)) return false;
        const long base = static_cast<long>(v.size());
        // Links are indices into the joint array and wrap within their own polygon: a triangle
        // starting at base 4 has previous 6 and next 5 for its first vertex.
        for (long i = 0; i < n; ++i)
            v.push_back({poly[i], base + (i + n - 1) % n, base + (i + 1) % n});
    }
    const long n = static_cast<long>(v.size());
    // Sweep from the top down; equal points keep their input order.
    auto above = [&v](long a, long b) {
        if (v[a].p != v[b].p) return Below(v[b].p, v[a].p);
        return a < b;
    };
    std::vector<long> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0L);
    std::sort(order.begin(), order.end(), above);

    // Types use the same order as the sort, so level neighbours are classed consistently. In the
    // square (0,0), (2,0), (2,2), (0,2), vertex (2,2) is Start, (0,0) is End and the other two are
    // Regular.
    std::vector<VertexType> type(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        const long prev = v[i].previous, next = v[i].next;
        const bool prevBelow = above(i, prev), nextBelow = above(i, next);
        const bool convex = IsConvex(v[prev].p, v[i].p, v[next].p);
        if (prevBelow && nextBelow)
            type[i] = convex ? VertexType::Start : VertexType::Split;
        else if (!prevBelow && !nextBelow)
            type[i] = convex ? VertexType::End : VertexType::Merge;
        else
            type[i] = VertexType::Regular;
    }

    // Edge i runs from vertex i to its next; only edges with the interior
    // on their right (going down) enter the sweep status.
    std::vector<char> active(static_cast<std::size_t>(n), 0);
    // For an active edge, the latest vertex the sweep tied to it, to which a diagonal can be
    // drawn. Set by startEdge, so it is -1 only for edges not yet started.
    std::vector<long> helper(static_cast<std::size_t>(n), -1);
    std::vector<std::pair<long, long>> diagonals;
    // Finds the active edge nearest to the left of vertex i by scanning all edges, which makes the
    // sweep quadratic in the worst case. Returns -1 when there is none.
    auto leftEdge = [&](long i) {
        const TPPLPoint& p = v[i].p;
        long best = -1;
        double bestX = 0;
        for (long e = 0; e < n; ++e) {
            if (!active[e]) continue;
            const TPPLPoint& u = v[e].p;
            const TPPLPoint& l = v[v[e].next].p;
            // Active edges run downwards, so a positive cross product puts p on their greater-x
            // side; edges through p itself are skipped.
            if (cross(u, l, p) <= 0) continue;
            const double x = xAt(u, l, p.y);
            bool better = best == -1 || x > bestX;
            if (!better && x == bestX) {
                const TPPLPoint& bu = v[best].p;
                const TPPLPoint& bl = v[v[best].next].p;
                // Two edges at the same x, for example sharing an end, are ranked by an end of the
                // new one that is off the best one's line: the edge further right wins.
                const TPPLPoint& probe = (u == bu || cross(bu, bl, u) == 0) ? l : u;
                better = cross(bu, bl, probe) > 0;
            }
            if (better) {
                best = e;
                bestX = x;
            }
        }
        return best;
    };
    // A merge vertex left as helper still needs a diagonal downwards; the next vertex to replace
    // it or to close its edge supplies that.
    auto fixUp = [&](long i, long e) {
        if (type[helper[e]] == VertexType::Merge) diagonals.emplace_back(i, helper[e]);
    };
    auto endEdge = [&](long i, long e) {
        if (!active[e]) return false;
        fixUp(i, e);
        active[e] = 0;
        return true;
    };
    auto startEdge = [&](long i) {
        active[i] = 1;
        helper[i] = i;
    };
    for (long i : order) {
        const long prev = v[i].previous;
        const VertexType t = type[i];
        if (t == VertexType::Start) {
            startEdge(i);
        } else if (t == VertexType::End) {
            if (!endEdge(i, prev)) return false;
        } else if (t == VertexType::Split) {
            const long e = leftEdge(i);
            if (e < 0) return false;
            // The helper must be read before it is overwritten, or the diagonal would join i to
            // itself.
            diagonals.emplace_back(i, helper[e]);
            helper[e] = i;
            startEdge(i);
        } else if (t == VertexType::Merge || !above(prev, i)) {
            // A merge vertex can yield two diagonals: one from the edge ending here, one from the
            // edge to its left. A regular vertex on an upward chain has only the latter to settle.
            if (t == VertexType::Merge && !endEdge(i, prev)) return false;
            const long e = leftEdge(i);
            if (e < 0) return false;
            fixUp(i, e);
            helper[e] = i;
        } else {
            // On a downward chain the edge arriving from prev hands over to the edge leaving i.
            if (!endEdge(i, prev)) return false;
            startEdge(i);
        }
    }

    std::vector<TPPLPoint> points(static_cast<std::size_t>(n));
    std::vector<std::vector<long>> outgoing(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        points[i] = v[i].p;
        outgoing[i].push_back(v[i].next);
    }
    // A diagonal borders a piece on both sides, hence two half-edges; an outline edge gets one. A
    // square with one diagonal has 4 + 2 = 6, giving two triangles.
    for (const auto& [a, b] : diagonals) {
        outgoing[a].push_back(b);
        outgoing[b].push_back(a);
    }
    TPPLPolyList pieces;
    if (!collectFaces(points, outgoing, pieces)) return false;
    monotonePolys.insert(monotonePolys.end(), pieces.begin(), pieces.end());
    return true;
}

bool TPPLPartition::TriangulateMonotone(const TPPLPoly& poly, TPPLPolyList& triangles) {
    const long n = poly.GetNumPoints();
    if (n < 3) return false;
    if (n == 3) {
        triangles.push_back(poly);
        return true;
    }
    auto above = [&poly](long a, long b) {
        if (poly[a] != poly[b]) return Below(poly[b], poly[a]);
        return a < b;
    };
    std::vector<long> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0L);
    std::sort(order.begin(), order.end(), above);
    const long top = order.front(), bottom = order.back();
    // Counter-clockwise, the chain from the top forward is the left one;
    // both chains must run steadily down and up.
    std::vector<char> left(static_cast<std::size_t>(n), 0);
    // Marks the top but not the bottom as left. Any step against the sweep order means the piece
    // is not monotone and is refused.
    for (long i = top; i != bottom; i = (i + 1) % n) {
        if (!above(i, (i + 1) % n)) return false;
        left[i] = 1;
    }
    for (long i = bottom; i != top; i = (i + 1) % n) {
        if (above(i, (i + 1) % n)) return false;
    }
    TPPLPolyList out;
    // Callers pass corners in either winding, so the orientation is set here.
    auto emit = [&](long a, long b, long c) {
        TPPLPoly triangle;
        triangle.Triangle(poly[a], poly[b], poly[c]);
        triangle.SetOrientation(TPPL_CCW);
        out.push_back(triangle);
    };
    // Holds visited vertices whose region below is not yet triangulated, highest first. The last
    // entry is never the top vertex, so its chain label is reliable when compared with that of u.
    std::vector<long> stack{order[0], order[1]};
    for (long j = 2; j < n - 1; ++j) {
        const long u = order[j];
        if (left[u] != left[stack.back()]) {
            // From the opposite chain u is joined to the whole stack, and only the last entry and
            // u remain open. In the square above, (2,0) meets the stack (2,2), (0,2) and cuts one
            // triangle.
            for (std::size_t k = 0; k + 1 < stack.size(); ++k)
                emit(u, stack[k], stack[k + 1]);
            stack = {stack.back(), u};
            continue;
        }
        long last = stack.back();
        stack.pop_back();
        while (!stack.empty()) {
            const long s = stack.back();
            // On one chain a triangle is cut only while the corner at last is strictly convex. The
            // test is mirrored because going down the right chain runs clockwise; a straight or
            // reflex corner stays stacked for a later vertex.
            const bool inside =
                left[u] ? IsConvex(poly[s], poly[last], poly[u]) : IsConvex(poly[u], poly[last], poly[s]);
            if (!inside) break;
            emit(u, last, s);
            last = s;
            stack.pop_back();
        }
        stack.push_back(last);
        stack.push_back(u);
    }
    // The bottom vertex closes what is left with a fan, bringing the total to n - 2 triangles.
    for (std::size_t k = 0; k + 1 < stack.size(); ++k)
        emit(bottom, stack[k], stack[k + 1]);
    triangles.insert(triangles.end(), out.begin(), out.end());
    return true;
}

// An empty list succeeds and adds nothing; one piece that fails discards the triangles of all the
// others.
bool TPPLPartition::Triangulate_MONO(const TPPLPolyList& inpolys, TPPLPolyList& triangles) {
    TPPLPolyList monotone;
    if (!MonotonePartition(inpolys, monotone)) return false;
    TPPLPolyList out;
    for (const TPPLPoly& piece : monotone) {
        if (!TriangulateMonotone(piece, out)) return false;
    }
    triangles.insert(triangles.end(), out.begin(), out.end());
    return true;
}

// A hole alone encloses no area to fill, so it is refused before the sweep.
bool TPPLPartition::Triangulate_MONO(const TPPLPoly& poly, TPPLPolyList& triangles) {
    if (poly.IsHole()) return false;
    return Triangulate_MONO(TPPLPolyList{poly}, triangles);
}
