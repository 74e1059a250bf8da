#pragma once
// What the terrain's ground queries share: triangles against a footprint
// circle, the footprint's cell and chunk rects, and the drawn triangles of a
// built chunk (its quadtree nodes and their bintree rows). Triangles are
// listed clockwise in the x-y plane with y growing upward, z downward; the
// queries run on the map's thread and do not nest.

#include "engine/terrain/terrain.h"

constexpr unsigned TRN_CONTACT_ALTITUDE = 0x1;
constexpr unsigned TRN_CONTACT_NORMAL   = 0x2;

// A footprint's running answer: the smallest z touched and the sum of the
// touched triangles' unit normals.
struct TrnContact {
    float    radius;  // at least 1
    unsigned options;
    float    altitude;
    MathVec3 normalSum;
};

// normalize((c - b) x (a - b)), fast and exact.
MathVec3  TrnTriNormal (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c);
MathPlane TrnTriPlane (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c);
// Edges included.
bool TrnTriContainsPoint (const MathVec3 tri[3], float x, float y);
// Vertices relative to the circle's centre; true when the triangle touches
// the circle, with the contact's altitude and normal gathered.
bool TrnTriCircleContact (TrnContact * contact, const MathVec3 tri[3]);
// The same test without gathering, for a radius as given.
bool TrnTriCircleTouch (const MathVec3 tri[3], float radius);

// A footprint's cells {c0, r0, c1, r1} (end exclusive) and their chunks;
// false when its square, of a radius at least 1, misses the terrain rect.
struct TrnFootprint {
    MathCircle  circle;
    MapGridRect cells;
    MapGridRect chunks;
};
bool TrnCircleVertexRect (const TerrainRecord & terrain, const MathCircle & circle, TrnFootprint * footprint);
// The full-resolution cells of a chunk within the footprint's cells.
bool TrnAltitudeChunkGrid (const TerrainRecord & terrain, const TrnFootprint & footprint, TrnCoord chunk,
                           TrnContact * contact);

inline float TrnHeight (const TerrainRecord & terrain, unsigned x, unsigned y) {
    return terrain.mapMgr.heights.Cell(x, y);
}

// The chunk at a chunk coordinate brought up to date for a query; null when
// it does not exist or has no triangles yet.
TrnChunk * TrnQueryChunk (TerrainRecord * terrain, TrnCoord coord);
// Quadtree nodes 0 to 340 and bintree rows of a node's square.
bool TrnNodeIsSplit (const TrnChunk & chunk, unsigned node);
bool TrnRowIsSplit (const TrnChunk & chunk, unsigned node, unsigned row);
// A node's square in world units: west, north edges and side.
struct TrnNodeSquare {
    float west, north, side;
};
TrnNodeSquare TrnNodeSquareOf (const TrnChunk & chunk, unsigned node);
// A row's triangle at world positions less origin, with grid heights.
void TrnRowTriangle (const TerrainRecord & terrain, const TrnChunk & chunk, unsigned node, unsigned row,
                     float originX, float originY, MathVec3 tri[3]);
// Whether two squares' extents overlap: max(a0, b0) < min(a1, b1).
inline bool TrnSpansOverlap (float a0, float a1, float b0, float b1) {
    return (a0 > b0 ? a0 : b0) < (a1 < b1 ? a1 : b1);
}

// Scratch of the geoset and line queries, freed with a terrain.
void TrnGeoFreeScratch ();
void TrnLineFreeScratch ();
