#pragma once
// Mesh reduction for the lower levels of detail of models and cloths.
//
// The adjacency builder welds vertices that lie within a tolerance and finds
// the triangle across every side, once by vertex index and once by welded
// position; where the two differ the side is a texture or normal seam, where
// the position neighbour is missing it is an open border.
//
// The reducers collapse half-edges cheapest first: one vertex of an edge moves
// onto the other, so the output indexes a subset of the input vertices, keeps
// the input order and winding of the surviving triangles and never moves or
// creates a vertex. Each call owns its working state, so reductions may run
// on several threads at once. Indexes and sizes are the caller's contract
// (asserted): check downloaded meshes before handing them in.

#include <cstdint>

#include "base/rtl/array.h"

struct MeshAdjacency {
    // Three entries per triangle: the triangle across side k (corner k to
    // corner k + 1 mod 3), or -1.
    TArray<int32_t> indexAdj;     // by identical vertex indexes
    TArray<int32_t> positionAdj;  // by welded positions
    // Per weld group of two or more vertices, in founding order: the member
    // count, then the members from the last that joined to the founder.
    TArray<uint16_t> sharedGroups;
};

// Returns 1 when some directed side occurs twice among the welded positions
// (more than two triangles on it, or two that wind against each other).
unsigned MeshReduceBuildAdjacency (unsigned vertexSize, unsigned vertexCount, const void * vertices,
                                   unsigned indexCount, const uint16_t indices[], float weldTolerance,
                                   MeshAdjacency * result);

// The vertex format (GR_FVF bits) gives the stride and, with the first
// texture set, the coordinates that seams and the texture error use. The
// vertices of the lock list are never removed. The surviving triangles are
// appended to output.
void MeshReduceByError (uint32_t fvf, unsigned vertexCount, const void * vertices, unsigned indexCount,
                        const uint16_t indices[], unsigned lockCount, const uint16_t lockList[],
                        const MeshAdjacency & adjacency, float maxCost, float borderWeight, float seamWeight,
                        TArray<uint16_t> * output);
// At most ((indexCount / 3) - targetTriangles) >> 1 collapses: one inside a
// closed surface removes two triangles.
void MeshReduceToCount (uint32_t fvf, unsigned vertexCount, const void * vertices, unsigned indexCount,
                        const uint16_t indices[], unsigned lockCount, const uint16_t lockList[],
                        const MeshAdjacency & adjacency, unsigned targetTriangles, float borderWeight,
                        float seamWeight, TArray<uint16_t> * output);
