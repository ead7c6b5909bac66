/*
 * Splits polygons into triangles or convex pieces. The list versions first call RemoveHoles, which
 * joins holes to outer polygons by bridges, and then treat the resulting polygons one by one.
 * Triangulate_EC cuts ears, Triangulate_OPT searches for the shortest total length of diagonals,
 * and ConvexPartition_HM merges the triangles of Triangulate_EC where the result stays convex. The
 * orientation tests take outer polygons as counter-clockwise with y upwards. The list versions add
 * to the caller's list after the whole input has succeeded.
 */
#include "src/scene/polygon/TPPLPartition.h"

#include <cmath>
#include <limits>
#include <vector>

bool TPPLPartition::IsConvex(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3) {
    // The cross product is positive for a left turn: (0,0), (1,0), (1,1) gives 1. Three points in
    // a line give 0 and are neither convex nor reflex.
    return (p3.y - p1.y) * (p2.x - p1.x) - (p3.x - p1.x) * (p2.y - p1.y) > 0;
}

bool TPPLPartition::IsReflex(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3) {
    return (p3.y - p1.y) * (p2.x - p1.x) - (p3.x - p1.x) * (p2.y - p1.y) < 0;
}

bool TPPLPartition::IsInside(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3,
                             const TPPLPoint& p) {
    // For a counter-clockwise triangle, a point on an edge counts as inside, because a cross
    // product of 0 is not convex.
    return !IsConvex(p1, p, p2) && !IsConvex(p2, p, p3) && !IsConvex(p3, p, p1);
}

bool TPPLPartition::InCone(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3,
                           const TPPLPoint& p) {
    // At a convex corner the point must lie left of both edges; at a reflex corner the open angle
    // exceeds 180 degrees, so left of one edge is enough.
    if (IsConvex(p1, p2, p3)) return IsConvex(p1, p2, p) && IsConvex(p2, p3, p);
    return IsConvex(p1, p2, p) || IsConvex(p2, p3, p);
}

bool TPPLPartition::Intersects(const TPPLPoint& p11, const TPPLPoint& p12, const TPPLPoint& p21,
                               const TPPLPoint& p22) {
    // Segments that share an end do not count as crossing, or a diagonal would be blocked by the
    // edges it starts and ends at.
    if (p11 == p21 || p11 == p22 || p12 == p21 || p12 == p22) return false;
    const TPPLPoint v1ort{p12.y - p11.y, p11.x - p12.x};
    const TPPLPoint v2ort{p22.y - p21.y, p21.x - p22.x};
    auto dot = [](const TPPLPoint& a, const TPPLPoint& b) { return a.x * b.x + a.y * b.y; };
    const double d21 = dot(p21 - p11, v1ort), d22 = dot(p22 - p11, v1ort);
    // The same sign means that both ends lie on one side of the other segment's line. For
    // (0,0)-(4,0) against (2,-1)-(2,1) the values are 4 and -4, so the test goes on; a product of
    // 0, a touch, also passes.
    if (d21 * d22 > 0) return false;
    const double d11 = dot(p11 - p21, v2ort), d12 = dot(p12 - p21, v2ort);
    if (d11 * d12 > 0) return false;
    return true;
}

TPPLPoint TPPLPartition::Normalize(const TPPLPoint& p) {
    const double n = std::sqrt(p.x * p.x + p.y * p.y);
    // Two equal points give a zero vector instead of a division by zero.
    return n != 0 ? p / n : TPPLPoint{0, 0};
}

double TPPLPartition::Distance(const TPPLPoint& p1, const TPPLPoint& p2) {
    const double dx = p2.x - p1.x, dy = p2.y - p1.y;
    return std::sqrt(dx * dx + dy * dy);
}

// --- holes ---

bool TPPLPartition::RemoveHoles(const TPPLPolyList& inpolys, TPPLPolyList& outpolys) {
    TPPLPolyList polys = inpolys;
    auto hasHoles = [&polys]() {
        for (const TPPLPoly& p : polys)
            if (p.IsHole()) return true;
        return false;
    };
    // A round replaces one hole and one outer polygon by their union, until no hole is left.
    while (hasHoles()) {
        // The hole vertex with the largest x (first found on ties).
        TPPLPolyList::iterator hole;
        long holePoint = 0;
        bool found = false;
        for (auto it = polys.begin(); it != polys.end(); ++it) {
            if (!it->IsHole()) continue;
            for (long i = 0; i < it->GetNumPoints(); ++i) {
                if (!found || it->GetPoint(i).x > hole->GetPoint(holePoint).x) {
                    hole = it;
                    holePoint = i;
                    found = true;
                }
            }
        }
        // This refers into the hole inside polys, so the hole must stay in the list until merged
        // is complete.
        const TPPLPoint& hp = hole->GetPoint(holePoint);
        TPPLPolyList::iterator poly;
        long polyPoint = 0;
        bool bridged = false;
        TPPLPoint best;
        for (auto it = polys.begin(); it != polys.end(); ++it) {
            if (it->IsHole()) continue;
            const long n = it->GetNumPoints();
            for (long i = 0; i < n; ++i) {
                const TPPLPoint& p = it->GetPoint(i);
                // The hole has no vertex further right, so a bridge that runs to the right leads
                // away from it.
                if (p.x <= hp.x) continue;
                // The bridge must reach the outer vertex from inside that polygon.
                if (!InCone(it->GetPoint((i + n - 1) % n), p, it->GetPoint((i + 1) % n), hp)) continue;
                if (bridged) {
                    // The larger x of the unit vector is the flatter bridge. From (0,0), a best of
                    // (1,1) has 0.71 and a candidate (3,1) has 0.95, so the candidate goes on to
                    // the visibility test.
                    const TPPLPoint v1 = Normalize(p - hp), v2 = Normalize(best - hp);
                    if (v2.x > v1.x) continue;
                }
                bool visible = true;
                for (auto other = polys.begin(); other != polys.end() && visible; ++other) {
                    const long m = other->GetNumPoints();
                    for (long k = 0; k < m; ++k) {
                        if (Intersects(hp, p, other->GetPoint(k), other->GetPoint((k + 1) % m))) {
                            visible = false;
                            break;
                        }
                    }
                }
                if (!visible) continue;
                poly = it;
                polyPoint = i;
                best = p;
                bridged = true;
            }
        }
        // No outer vertex can be joined to this hole; outpolys is still untouched.
        if (!bridged) return false;
        TPPLPoly merged;
        const long pn = poly->GetNumPoints(), hn = hole->GetNumPoints();
        // Both ends of the bridge appear twice. An outer polygon of 4 points joined at index 1 to
        // a hole of 4 gives 2 + 5 + 3 = 10 points. The hole keeps its own order, so it must run
        // opposite to the outer polygon to keep the interior on one side.
        merged.Init(pn + hn + 2);
        long k = 0;
        for (long i = 0; i <= polyPoint; ++i)
            merged[k++] = poly->GetPoint(i);
        for (long i = 0; i <= hn; ++i)
            merged[k++] = hole->GetPoint((i + holePoint) % hn);
        for (long i = polyPoint; i < pn; ++i)
            merged[k++] = poly->GetPoint(i);
        polys.erase(hole);
        polys.erase(poly);
        polys.push_back(merged);
    }
    outpolys.insert(outpolys.end(), polys.begin(), polys.end());
    return true;
}

// --- ear clipping ---

void TPPLPartition::UpdateVertex(PartitionVertex* v, PartitionVertex* vertices, long numvertices) {
    PartitionVertex* v1 = v->previous;
    PartitionVertex* v3 = v->next;
    v->isConvex = IsConvex(v1->p, v->p, v3->p);
    const TPPLPoint vec1 = Normalize(v1->p - v->p), vec3 = Normalize(v3->p - v->p);
    // This is the cosine of the corner, not an angle: 0 for a right angle and near 1 for a sharp
    // one.
    v->angle = vec1.x * vec3.x + vec1.y * vec3.y;
    if (!v->isConvex) {
        v->isEar = false;
        return;
    }
    v->isEar = true;
    for (long i = 0; i < numvertices; ++i) {
        const TPPLPoint& p = vertices[i].p;
        // Points are compared by position because bridges repeat vertices; a copy of a corner
        // would otherwise count as inside and spoil the ear.
        if (p == v->p || p == v1->p || p == v3->p) continue;
        if (IsInside(v1->p, v->p, v3->p, p)) {
            v->isEar = false;
            break;
        }
    }
}

bool TPPLPartition::Triangulate_EC(const TPPLPoly& poly, TPPLPolyList& triangles) {
    const long n = poly.GetNumPoints();
    if (n < 3) return false;
    if (n == 3) {
        triangles.push_back(poly);
        return true;
    }
    // The vertices link to each other by pointer, so the vector gets its full size here and must
    // not grow later.
    std::vector<PartitionVertex> vertices(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        vertices[i].isActive = true;
        vertices[i].p = poly.GetPoint(i);
        vertices[i].next = &vertices[(i + 1) % n];
        vertices[i].previous = &vertices[(i + n - 1) % n];
    }
    for (long i = 0; i < n; ++i)
        UpdateVertex(&vertices[i], vertices.data(), n);
    // A polygon that runs out of ears gives no triangles at all.
    TPPLPolyList out;
    // Cutting n - 3 ears leaves one triangle: 5 points give 2 ears and the last triangle, 3 in
    // all.
    for (long i = 0; i < n - 3; ++i) {
        PartitionVertex* ear = nullptr;
        for (long j = 0; j < n; ++j) {
            PartitionVertex& v = vertices[j];
            if (!v.isActive || !v.isEar) continue;
            // The largest cosine wins, so the sharpest ear is cut first; on a tie the earlier
            // vertex stays.
            if (!ear || v.angle > ear->angle) ear = &v;
        }
        if (!ear) return false;
        TPPLPoly triangle;
        triangle.Triangle(ear->previous->p, ear->p, ear->next->p);
        out.push_back(triangle);
        ear->isActive = false;
        // The cut vertex leaves the ring but keeps its place in the array, which is why isActive
        // is tested.
        ear->previous->next = ear->next;
        ear->next->previous = ear->previous;
        // Three vertices remain and are output as they are, so their ear state no longer matters.
        if (i == n - 4) break;
        // The two neighbours have new adjacent points, so their corners are judged again.
        UpdateVertex(ear->previous, vertices.data(), n);
        UpdateVertex(ear->next, vertices.data(), n);
    }
    for (long i = 0; i < n; ++i) {
        // From whichever active vertex comes first, its two links give the remaining triangle.
        if (!vertices[i].isActive) continue;
        TPPLPoly triangle;
        triangle.Triangle(vertices[i].previous->p, vertices[i].p, vertices[i].next->p);
        out.push_back(triangle);
        break;
    }
    triangles.splice(triangles.end(), out);
    return true;
}

bool TPPLPartition::Triangulate_EC(const TPPLPolyList& inpolys, TPPLPolyList& triangles) {
    TPPLPolyList outpolys;
    // A hole that cannot be bridged fails the whole list.
    if (!RemoveHoles(inpolys, outpolys)) return false;
    TPPLPolyList out;
    for (const TPPLPoly& p : outpolys) {
        if (!Triangulate_EC(p, out)) return false;
    }
    triangles.splice(triangles.end(), out);
    return true;
}

// --- minimum-weight triangulation ---

bool TPPLPartition::IsChord(const TPPLPoly& poly, long i, long j, SegmentTest crosses) {
    const long n = poly.GetNumPoints();
    // Sides of the polygon pass at once. The caller keeps i below j, so past this line i + 1 and j
    // - 1 stay in range without wrapping.
    if (j == i + 1 || (i == 0 && j == n - 1)) return true;
    const TPPLPoint& p1 = poly[i];
    const TPPLPoint& p2 = poly[j];
    // In the cones at both ends.
    if (!InCone(poly[(i + n - 1) % n], p1, poly[i + 1], p2) ||
        !InCone(poly[j - 1], p2, poly[(j + 1) % n], p1)) {
        return false;
    }
    for (long k = 0; k < n; ++k) {
        if (crosses(p1, p2, poly[k], poly[(k + 1) % n])) return false;
    }
    return true;
}

bool TPPLPartition::Triangulate_OPT(const TPPLPoly& poly, TPPLPolyList& triangles) {
    const long n = poly.GetNumPoints();
    if (n < 3) return false;
    struct State {
        bool visible = false;
        double weight = 0;
        long bestvertex = -1;
    };
    // Entry (j, i), with i below j, covers the points from i to j: whether the chord can be drawn,
    // the least diagonal length inside that range, and the third corner that gives it.
    std::vector<State> dp(static_cast<std::size_t>(n * n));
    auto at = [&dp, n](long i, long j) -> State& { return dp[static_cast<std::size_t>(i * n + j)]; };
    for (long i = 0; i < n - 1; ++i) {
        for (long j = i + 1; j < n; ++j) {
            at(j, i).visible = IsChord(poly, i, j, Intersects);
            at(j, i).weight = 0;
            at(j, i).bestvertex = -1;
        }
    }
    // Short ranges come first, since a longer one is built from the weights of its two parts.
    for (long gap = 2; gap < n; ++gap) {
        for (long i = 0; i < n - gap; ++i) {
            const long j = i + gap;
            if (!at(j, i).visible) continue;
            long best = -1;
            double minWeight = std::numeric_limits<double>::max();
            for (long k = i + 1; k < j; ++k) {
                if (!at(k, i).visible || !at(j, k).visible) continue;
                double weight = at(k, i).weight + at(j, k).weight;
                // A length is added where the side is a diagonal, not where it is an edge of the
                // polygon. In a unit square with i = 0 and j = 3, k = 1 adds the diagonal 1-3 and
                // k = 2 adds 0-2, both 1.41; the strict comparison keeps k = 1.
                if (k > i + 1) weight += Distance(poly[i], poly[k]);
                if (k < j - 1) weight += Distance(poly[k], poly[j]);
                if (best == -1 || weight < minWeight) {
                    best = k;
                    minWeight = weight;
                }
            }
            // A chord that can be drawn but has no third corner makes the polygon fail before any
            // triangle is output.
            if (best == -1) return false;
            at(j, i).bestvertex = best;
            at(j, i).weight = minWeight;
        }
    }
    // The best corners are followed with a stack instead of recursion, starting from the full
    // range. For the square above this gives triangle 0, 1, 3 and then, from range 1 to 3,
    // triangle 1, 2, 3.
    std::vector<std::pair<long, long>> pending{{0, n - 1}};
    while (!pending.empty()) {
        const auto [i, j] = pending.back();
        pending.pop_back();
        const long k = at(j, i).bestvertex;
        if (k == -1) return false;
        TPPLPoly triangle;
        triangle.Triangle(poly[i], poly[k], poly[j]);
        triangles.push_back(triangle);
        // A range of two neighbouring points is an edge and needs no triangle.
        if (k > i + 1) pending.emplace_back(i, k);
        if (j > k + 1) pending.emplace_back(k, j);
    }
    return true;
}

// --- convex partition ---

bool TPPLPartition::ConvexPartition_HM(const TPPLPoly& poly, TPPLPolyList& parts) {
    const long n = poly.GetNumPoints();
    if (n < 3) return false;
    bool reflex = false;
    for (long i = 0; i < n && !reflex; ++i) {
        reflex = IsReflex(poly[(i + n - 1) % n], poly[i], poly[(i + 1) % n]);
    }
    // Without a reflex corner the polygon is one part already; points in a straight line do not
    // count as reflex.
    if (!reflex) {
        parts.push_back(poly);
        return true;
    }
    TPPLPolyList pieces;
    if (!Triangulate_EC(poly, pieces)) return false;
    for (auto it = pieces.begin(); it != pieces.end(); ++it) {
        for (long i11 = 0; i11 < it->GetNumPoints(); ++i11) {
            const long i12 = (i11 + 1) % it->GetNumPoints();
            const TPPLPoint d1 = it->GetPoint(i11), d2 = it->GetPoint(i12);
            auto other = pieces.end();
            long i21 = 0, i22 = 0;
            // Pieces before this one have already looked for partners among the later ones, so the
            // search starts behind it.
            for (auto jt = std::next(it); jt != pieces.end() && other == pieces.end(); ++jt) {
                for (long a = 0; a < jt->GetNumPoints(); ++a) {
                    const long b = (a + 1) % jt->GetNumPoints();
                    // Neighbours run in the same direction, so a shared edge appears reversed in
                    // the other piece.
                    if (jt->GetPoint(b) == d1 && jt->GetPoint(a) == d2) {
                        other = jt;
                        i21 = a;
                        i22 = b;
                        break;
                    }
                }
            }
            if (other == pieces.end()) continue;
            const long n1 = it->GetNumPoints(), n2 = other->GetNumPoints();
            // The corners at both ends of the removed edge stay convex.
            const TPPLPoint& before1 = it->GetPoint((i11 + n1 - 1) % n1);
            const TPPLPoint& after2 = other->GetPoint((i22 + 1) % n2);
            // The test is strict, so an edge whose removal would leave a straight corner is kept
            // too.
            if (!IsConvex(before1, d1, after2)) continue;
            const TPPLPoint& before2 = other->GetPoint((i21 + n2 - 1) % n2);
            const TPPLPoint& after1 = it->GetPoint((i12 + 1) % n1);
            if (!IsConvex(before2, d2, after1)) continue;
            TPPLPoly merged;
            // Both ends of the removed edge are kept once, so two triangles give 3 + 3 - 2 = 4
            // points. The first loop leaves out d1 and the second leaves out d2.
            merged.Init(n1 + n2 - 2);
            long k = 0;
            for (long j = i12; j != i11; j = (j + 1) % n1)
                merged[k++] = it->GetPoint(j);
            for (long j = i22; j != i21; j = (j + 1) % n2)
                merged[k++] = other->GetPoint(j);
            // Erasing from a list leaves the iterator of the current piece valid, so it can take
            // the merged polygon.
            pieces.erase(other);
            *it = merged;
            // The merged piece has new edges and corners, so the loop starts again at its edge 0.
            i11 = -1;
        }
    }
    parts.insert(parts.end(), pieces.begin(), pieces.end());
    return true;
}

bool TPPLPartition::ConvexPartition_HM(const TPPLPolyList& inpolys, TPPLPolyList& parts) {
    TPPLPolyList outpolys;
    // Failure here or in a later polygon leaves parts as it was, because the pieces gather in a
    // local list.
    if (!RemoveHoles(inpolys, outpolys)) return false;
    TPPLPolyList out;
    for (const TPPLPoly& p : outpolys) {
        if (!ConvexPartition_HM(p, out)) return false;
    }
    parts.splice(parts.end(), out);
    return true;
}
