#pragma once

#include "src/scene/TPPLPoly.h"

#include <list>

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

    static bool IsConvex(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3);
    static bool IsReflex(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3);
    static bool IsInside(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3, const TPPLPoint& p);
    static bool InCone(const TPPLPoint& p1, const TPPLPoint& p2, const TPPLPoint& p3, const TPPLPoint& p);
    static bool Intersects(const TPPLPoint& p11, const TPPLPoint& p12, const TPPLPoint& p21, const TPPLPoint& p22);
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

    struct MonotoneVertex {
        TPPLPoint p;
        long previous = -1;
        long next = -1;
    };

    // Triangulates one polygon that is monotone in the sweep order.
    bool TriangulateMonotone(const TPPLPoly& poly, TPPLPolyList& triangles);
    void UpdateVertex(PartitionVertex* v, PartitionVertex* vertices, long numvertices);
};
