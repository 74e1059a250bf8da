#pragma once
// Cloth data: a downloaded model stores each cloth as its mesh and the
// vertices that hold it (the first lock-count vertices). Expansion turns it
// into the form the model loader reads: vertices reordered, the distance
// constraints of the full mesh, a reduced mesh of about half the triangles
// with its own constraints, and barycentric transitions that place every
// vertex the reduced mesh lacks on one of its triangles.
//
// The cloth data comes from a download: every count and index is checked,
// and a cloth that breaks the format fails its expansion (logged).
// Per-call state only, so any thread may expand.

#include <cstdint>

#include "base/rtl/array.h"

struct MeshAdjacency;

constexpr unsigned MODEL_CLOTH_PACKED_HDR_BYTES   = 31;
constexpr unsigned MODEL_CLOTH_EXPANDED_HDR_BYTES = 46;
constexpr unsigned MODEL_CLOTH_COLLIDER_BYTES     = 36;
constexpr unsigned MODEL_CLOTH_SOFT_WEIGHT_BYTES  = 3;

enum : uint8_t {
    MODEL_CLOTH_FLAG_NO_REDUCED = 0x02,
    MODEL_CLOTH_FLAG_ALL_WORDS  = 0x40,  // every vertex carries a vertex word
};

// Appends the expanded form of clothCount cloths that follow one another in
// the blockBytes bytes at data. False when a cloth breaks the format; the
// output then holds a partial block.
bool ModelClothsExpand (unsigned blockBytes, unsigned clothCount, const void * data, TArray<uint8_t> * output);

// The distance constraints of one mesh: every edge (and, with bend, every
// edge between the far corners of two neighbouring triangles) that has a
// vertex at or above lockCount, as vertex pairs and rest lengths. False when
// a rest length is not above 0.001 or not finite.
bool ModelClothEdgesBuild (unsigned vertexCount, unsigned vertexSize, const void * vertices, unsigned indexCount,
                           const uint16_t indices[], unsigned lockCount, const MeshAdjacency & adjacency, bool bend,
                           TArray<uint16_t> * edges, TArray<float> * restLengths);

// The new vertex order: locked vertices keep their places, then come the
// vertices in order of first use in the reduced indices, then in the full
// ones. Rewrites the vertices and both index lists; vertexMap gets each old
// vertex's new index. False when a vertex is used by no triangle.
bool ModelClothRenumber (TArray<uint8_t> * vertices, TArray<uint16_t> * fullIndices, TArray<uint16_t> * reducedIndices,
                         TArray<uint16_t> * vertexMap, unsigned vertexSize, unsigned lockCount);

// For each vertex after reducedMaxIndex up to fullMaxIndex, the reduced
// triangle whose barycentric point lies nearest: three weights summing to 1
// and the triangle's vertices. False when no triangle gives a point.
bool ModelClothTransitions (const TArray<uint8_t> & vertices, const TArray<uint16_t> & reducedIndices,
                            unsigned vertexSize, unsigned fullMaxIndex, unsigned reducedMaxIndex,
                            TArray<float> * weights, TArray<uint16_t> * transitionVertices);

// Reduces the mesh to half its triangles (locked vertices stay), renumbers the
// vertices and computes the transitions. False when the cloth cannot be
// renumbered or placed.
bool ModelClothReduce (unsigned vertexCount, unsigned vertexSize, const void * vertices, unsigned indexCount,
                       const uint16_t indices[], unsigned lockCount, const MeshAdjacency & adjacency,
                       unsigned * reducedVertexCount, TArray<uint8_t> * outVertices, TArray<uint16_t> * fullIndices,
                       TArray<uint16_t> * reducedIndices, TArray<uint16_t> * vertexMap, TArray<float> * weights,
                       TArray<uint16_t> * transitionVertices);

// Whether every edge of the mesh hangs, through other edges, from a locked
// vertex; logs the first edge that does not.
bool ModelClothValidate (unsigned vertexCount, unsigned indexCount, const uint16_t indices[], unsigned lockCount);
