// Minimum convex partition of a simple polygon, members of TPPLPartition.
//
// Dynamic programming over the sub-polygons i, i + 1, ..., j cut off by a
// chord (i, j), by increasing j - i. A split of such a sub-polygon is known
// by its number of pieces and by the piece Q lying on the chord, which runs
// i, a, ..., b, j. Q is built as a fan of triangles around i: TypeB starts
// it with a triangle (i, k, t), TypeA adds one to the piece on chord (i, k).
// A bigger a leaves a smaller corner at i and a smaller b a smaller corner
// at j, as the vertices i sees appear in index order around it; so of the
// splits with the fewest pieces only the pairs (a, b) that no other pair
// beats on both ends are kept. A heavier split is never needed: closing its
// piece on the chord and starting a triangle beyond costs no more and leaves
// smaller corners.
//
// A corner is convex unless it is reflex, so pieces may run straight through
// vertices. The fan meets those in line with i in two places, where its
// triangles would be flat: along Q's first side, which is then a chain of
// chords through the vertices on it, and along its closing side, where the
// last triangle (i, k, t) reaches j through a tail t, ..., j in line with i.
// Any side of a triangle may be such a chain.
#include "src/scene/polygon/TPPLPartition.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// +1 for a left turn o, a, b; -1 for a right turn; 0 when collinear.
int turn(const TPPLPoint& o, const TPPLPoint& a, const TPPLPoint& b) {
    if (TPPLPartition::IsConvex(o, a, b)) return 1;
    return TPPLPartition::IsReflex(o, a, b) ? -1 : 0;
}

// p, collinear with a and b, lies on the closed segment a-b.
bool onSegment(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// The closed segments a-b and c-d share a point, collinear overlaps included.
bool segmentsMeet(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c, const TPPLPoint& d) {
    const int t1 = turn(a, b, c), t2 = turn(a, b, d), t3 = turn(c, d, a), t4 = turn(c, d, b);
    if (t1 * t2 < 0 && t3 * t4 < 0) return true;
    return (t1 == 0 && onSegment(a, b, c)) || (t2 == 0 && onSegment(a, b, d)) ||
           (t3 == 0 && onSegment(c, d, a)) || (t4 == 0 && onSegment(c, d, b));
}

// Intersects, except that two segments on one line that lie apart do not
// cross (Intersects says they do, which would hide diagonals in line with a
// distant edge).
bool crosses(const TPPLPoint& a, const TPPLPoint& b, const TPPLPoint& c, const TPPLPoint& d) {
    if (!TPPLPartition::Intersects(a, b, c, d)) return false;
    const bool oneLine = turn(a, b, c) == 0 && turn(a, b, d) == 0;
    return !oneLine || segmentsMeet(a, b, c, d);
}

// No repeated corner, no edge folding back over the one before it, and no
// two edges meeting except neighbours at their shared corner.
bool isSimple(const TPPLPoly& poly) {
    const long n = poly.GetNumPoints();
    for (long i = 0; i < n; ++i) {
        const TPPLPoint& a = poly[i];
        const TPPLPoint& b = poly[(i + 1) % n];
        const TPPLPoint& c = poly[(i + 2) % n];
        if (a == b) return false;
        const TPPLPoint ba = a - b, bc = c - b;
        if (turn(a, b, c) == 0 && ba.x * bc.x + ba.y * bc.y > 0) return false;
        for (long k = i + 2; k < n; ++k) {
            if (i == 0 && k == n - 1) continue;
            if (segmentsMeet(a, b, poly[k], poly[(k + 1) % n])) return false;
        }
    }
    return true;
}

bool hasReflexCorner(const TPPLPoly& poly) {
    const long n = poly.GetNumPoints();
    for (long i = 0; i < n; ++i) {
        if (TPPLPartition::IsReflex(poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n])) return true;
    }
    return false;
}

} // namespace

void TPPLPartition::UpdateState(ConvexState& state, long weight, const ConvexPair& pair) {
    if (state.weight >= 0 && weight > state.weight) return;
    if (state.weight < 0 || weight < state.weight) {
        state.weight = weight;
        state.pairs.clear();
    }
    auto beats = [](const ConvexPair& p, const ConvexPair& q) { return p.a >= q.a && p.b <= q.b; };
    for (const ConvexPair& kept : state.pairs) {
        if (beats(kept, pair)) return;
    }
    std::erase_if(state.pairs, [&](const ConvexPair& kept) { return beats(pair, kept); });
    state.pairs.push_back(pair);
}

void TPPLPartition::TypeA(const TPPLPoly& poly, ConvexTable& table, long i, long k, long t, long j) {
    const ConvexState& inner = table.at(i, k);
    const ConvexState& side = table.at(k, t);
    const long tail = t == j ? 0 : table.at(t, j).weight;
    if (inner.pairs.empty() || side.weight < 0 || tail < 0) return;
    const long b = t == j ? side.before : table.at(t, j).before;
    ConvexState& state = table.at(i, j);
    for (std::size_t p = 0; p < inner.pairs.size(); ++p) {
        const ConvexPair& pair = inner.pairs[p];
        // The piece becomes i, a, ..., b', k, ..., t, ..., j: its corners at
        // i (between j and a) and at k (between b' and t) must not turn
        // reflex. The corner at t is the triangle's; the tail runs straight.
        if (IsReflex(poly[j], poly[i], poly[pair.a])) continue;
        if (IsReflex(poly[pair.b], poly[k], poly[t])) continue;
        UpdateState(state, inner.weight + side.weight + tail, {pair.a, b, k, t, static_cast<long>(p)});
    }
}

void TPPLPartition::TypeB(ConvexTable& table, long i, long k, long t, long j) {
    const ConvexState& left = table.at(i, k);
    const ConvexState& right = table.at(k, t);
    const long tail = t == j ? 0 : table.at(t, j).weight;
    if (left.weight < 0 || right.weight < 0 || tail < 0) return;
    const long b = t == j ? right.before : table.at(t, j).before;
    UpdateState(table.at(i, j), left.weight + right.weight + tail + 1, {left.after, b, k, t, -1});
}

void TPPLPartition::LinkChain(const TPPLPoly& poly, ConvexTable& table, long i, long j) {
    for (long v = i + 1; v < j; ++v) {
        if (turn(poly[i], poly[j], poly[v]) != 0 || !onSegment(poly[i], poly[j], poly[v])) continue;
        // A chain passes the vertices on the segment in index order, so
        // only the first of them can start it.
        const ConvexState& first = table.at(i, v);
        const ConvexState& rest = table.at(v, j);
        if (!first.chord || first.weight < 0 || rest.weight < 0) return;
        ConvexState& state = table.at(i, j);
        state.chain = true;
        state.next = state.after = v;
        state.before = rest.before;
        state.weight = first.weight + rest.weight;
        return;
    }
}

void TPPLPartition::FillConvexTable(const TPPLPoly& poly, ConvexTable& table) {
    const long n = table.n;
    for (long i = 0; i < n - 1; ++i) {
        for (long j = i + 1; j < n; ++j) {
            ConvexState& state = table.at(i, j);
            state.chord = IsChord(poly, i, j, crosses);
            state.after = j;
            state.before = i;
            if (j == i + 1) state.weight = 0;
        }
    }
    std::vector<long> lasts; // t for the last triangle: j, or a tail start
    for (long gap = 2; gap < n; ++gap) {
        for (long i = 0; i < n - gap; ++i) {
            const long j = i + gap;
            if (!table.at(i, j).chord) {
                LinkChain(poly, table, i, j);
                continue;
            }
            lasts.assign(1, j);
            for (long t = i + 2; t < j; ++t) {
                // j strictly between t and i on one line, t-j a usable side.
                const TPPLPoint toT = poly[t] - poly[j], toI = poly[i] - poly[j];
                if (turn(poly[t], poly[j], poly[i]) != 0 || toT.x * toI.x + toT.y * toI.y >= 0) continue;
                if (table.at(t, j).weight >= 0) lasts.push_back(t);
            }
            for (long t : lasts) {
                for (long k = i + 1; k < t; ++k) {
                    // Both steps add the triangle (i, k, t) to a piece.
                    if (!IsConvex(poly[i], poly[k], poly[t])) continue;
                    TypeA(poly, table, i, k, t, j);
                    TypeB(table, i, k, t, j);
                }
            }
        }
    }
}

void TPPLPartition::CollectConvexPieces(const TPPLPoly& poly, ConvexTable& table, TPPLPolyList& parts) {
    std::vector<std::pair<long, long>> pending{{0, table.n - 1}};
    std::vector<long> corners; // of one piece, from j back to i
    // Side u-w of the piece: the corners strictly inside it, from w back to
    // u, and the sub-polygons beyond its chords to split on their own.
    std::vector<long> links;
    auto side = [&](long u, long w) {
        links.assign(1, u);
        for (long v = u; table.at(v, w).chain;)
            links.push_back(v = table.at(v, w).next);
        links.push_back(w);
        for (std::size_t l = links.size() - 1; l-- > 0;) {
            if (links[l + 1] - links[l] >= 2) pending.emplace_back(links[l], links[l + 1]);
            if (l > 0) corners.push_back(links[l]);
        }
    };
    while (!pending.empty()) {
        const auto [i, j] = pending.back();
        pending.pop_back();
        corners.clear();
        long end = j;
        const ConvexPair* pair = &table.at(i, j).pairs.front();
        while (true) {
            corners.push_back(end);
            if (pair->t != end) {
                side(pair->t, end);
                corners.push_back(pair->t);
            }
            side(pair->k, pair->t);
            const long k = pair->k;
            if (pair->from < 0) {
                corners.push_back(k);
                side(i, k);
                break;
            }
            pair = &table.at(i, k).pairs[static_cast<std::size_t>(pair->from)];
            end = k;
        }
        corners.push_back(i);
        TPPLPoly piece;
        piece.Init(static_cast<long>(corners.size()));
        long m = 0;
        for (auto it = corners.rbegin(); it != corners.rend(); ++it)
            piece[m++] = poly[*it];
        parts.push_back(piece);
    }
}

bool TPPLPartition::ConvexPartition_OPT(const TPPLPoly& poly, TPPLPolyList& parts) {
    const long n = poly.GetNumPoints();
    if (n < 3) return false;
    // A crossed or clockwise outline has no partition to give; even one
    // without a reflex corner (a pentagram) is no convex piece.
    if (poly.GetOrientation() != TPPL_CCW || !isSimple(poly)) return false;
    if (!hasReflexCorner(poly)) {
        parts.push_back(poly);
        return true;
    }
    ConvexTable table{n, std::vector<ConvexState>(static_cast<std::size_t>(n * n))};
    FillConvexTable(poly, table);
    if (table.at(0, n - 1).pairs.empty()) return false;
    TPPLPolyList pieces;
    CollectConvexPieces(poly, table, pieces);
    parts.splice(parts.end(), pieces);
    return true;
}
