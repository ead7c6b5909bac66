#pragma once

#include "src/scene/polygon/TPPLPoly.h"

#include <list>
#include <vector>

using TPPLPolyList = std::list<TPPLPoly>;

// Triangulation and convex partition of polygons with holes (outer
// polygons counter-clockwise, holes clockwise). Each operation appends its
// pieces to the output and answers false when it cannot.
class TPPLPartition {
public:
    // Splices every hole into its outer polygon through a bridge edge.
    bool RemoveHoles(const TPPLPolyList& inpolys, TPPLPolyList& outpolys);
    // Ear clipping, preferring the ear with the widest corner.
    bool Triangulate_EC(const TPPLPoly& poly, TPPLPolyList& triangles);
    bool Triangulate_EC(const TPPLPolyList& inpolys, TPPLPolyList& triangles);
    // Minimum total diagonal length, by dynamic programming.
    bool Triangulate_OPT(const TPPLPoly& poly, TPPLPolyList& triangles);
    // Sweep-line split into y-monotone pieces, then each piece triangulated
    // with the stack method. Outer polygons must run counter-clockwise and
    // holes clockwise; the list forms take holes directly.
    bool Triangulate_MONO(const TPPLPoly& poly, TPPLPolyList& triangles);
    bool Triangulate_MONO(const TPPLPolyList& inpolys, TPPLPolyList& triangles);
    bool MonotonePartition(const TPPLPolyList& inpolys, TPPLPolyList& monotonePolys);
    // Hertel-Mehlhorn: ear-clipped triangles merged while they stay convex.
    bool ConvexPartition_HM(const TPPLPoly& poly, TPPLPolyList& parts);
    bool ConvexPartition_HM(const TPPLPolyList& inpolys, TPPLPolyList& parts);
    // The fewest convex pieces cut along diagonals, by dynamic programming.
    // Takes one simple counter-clockwise polygon without holes. A corner
    // counts as convex unless it is reflex, so a piece may keep straight
    // corners (collinear vertices).
    bool ConvexPartition_OPT(const TPPLPoly& poly, TPPLPolyList& parts);

    static bool IsConvex(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3);
    static bool IsReflex(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3);
    static bool IsInside(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3, const TPPLPoint& p);
    static bool InCone(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3, const TPPLPoint& p);
    static bool Intersects(const TPPLPoint& p11, const TPPLPoint& p12, const TPPLPoint& p21,
                           const TPPLPoint& p22);
    static TPPLPoint Normalize(const TPPLPoint& p);
    static double Distance(const TPPLPoint& p1, const TPPLPoint& p2);
    // Sweep order: lower y first, then lower x.
    static bool Below(const TPPLPoint& p1, const TPPLPoint& p2);

private:
    struct PartitionVertex {
        bool isActive = false;
        bool isConvex = false;
        bool isEar = false;
        TPPLPoint p;
        double angle = 0;
        PartitionVertex* previous = nullptr;
        PartitionVertex* next = nullptr;
    };

    // One way to shape the piece on chord (i, j) of a sub-polygon: the piece
    // runs i, a, ..., b, j. Its last triangle is (i, k, t); t is j, or the
    // start of a straight tail t, ..., j in line with i. The piece is that
    // triangle alone when `from` is -1, else pair `from` of chord (i, k)
    // grown by it.
    struct ConvexPair {
        long a = -1;
        long b = -1;
        long k = -1;
        long t = -1;
        long from = -1;
    };

    // Vertices u < w as a side of a piece: a chord (a polygon edge or a
    // diagonal), or a chain of chords in line through the vertices on the
    // segment, the first through `next`; `after` and `before` are the
    // vertices next to u and w along it. Its weight is the fewest convex
    // pieces of what it cuts off (0 for an edge, -1 while none is known),
    // and the pairs of a chord are those of its splits no other pair beats.
    struct ConvexState {
        bool chord = false;
        bool chain = false;
        long next = -1;
        long after = -1;
        long before = -1;
        long weight = -1;
        std::vector<ConvexPair> pairs;
    };

    struct ConvexTable {
        long n = 0;
        std::vector<ConvexState> states;
        ConvexState& at(long i, long j) { return states[static_cast<std::size_t>(i * n + j)]; }
    };

    struct MonotoneVertex {
        TPPLPoint p;
        long previous = -1;
        long next = -1;
    };

    // Triangulates one polygon that is monotone in the sweep order.
    bool TriangulateMonotone(const TPPLPoly& poly, TPPLPolyList& triangles);
    void UpdateVertex(PartitionVertex* v, PartitionVertex* vertices, long numvertices);

    using SegmentTest = bool (*)(const TPPLPoint&, const TPPLPoint&, const TPPLPoint&, const TPPLPoint&);
    // Vertices i < j bound a sub-polygon: a polygon edge, or a diagonal
    // inside the corners at both ends that `crosses` no edge.
    static bool IsChord(const TPPLPoly& poly, long i, long j, SegmentTest crosses);
    // Keeps a split of the lowest weight whose pair no kept pair beats.
    void UpdateState(ConvexState& state, long weight, const ConvexPair& pair);
    // The piece on chord (i, k) grown by the triangle (i, k, t) and the tail.
    void TypeA(const TPPLPoly& poly, ConvexTable& table, long i, long k, long t, long j);
    // The triangle (i, k, t) and the tail as a new piece.
    void TypeB(ConvexTable& table, long i, long k, long t, long j);
    // Side i-j as a chain through the first vertex on it, when it is one.
    void LinkChain(const TPPLPoly& poly, ConvexTable& table, long i, long j);
    // Fills the table by increasing j - i.
    void FillConvexTable(const TPPLPoly& poly, ConvexTable& table);
    // The pieces of the whole polygon, read back from the table.
    void CollectConvexPieces(const TPPLPoly& poly, ConvexTable& table, TPPLPolyList& parts);
};
