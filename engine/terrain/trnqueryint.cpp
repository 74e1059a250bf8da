// The first point where a segment meets the ground: chunks in the order the
// segment crosses them, each rejected by its box before its cells are
// walked, stopping at the first chunk with a hit.

#include "engine/terrain/trnquery.h"

#include <algorithm>
#include <cmath>

#include "engine/gr/grmatrix.h"
#include "engine/services/gridwalk.h"

namespace {

constexpr float INTERSECT_MAX_FACTOR = 40000.0f;

struct Segment {
    MathVec3 start, end, delta, unit;
};

MathVec3 At (const Segment & s, float t) {
    return { s.start.x + t * s.delta.x, s.start.y + t * s.delta.y, s.start.z + t * s.delta.z };
}

// Planes face up: a segment running toward a plane's back side, or rising
// from below, does not hit it.
bool SegmentPlaneHit (const MathPlane & plane, const Segment & s, float tmin, float * t) {
    if (plane.x * s.unit.x + plane.y * s.unit.y + plane.z * s.unit.z > 0)
        return false;
    const float d0 = GrPlaneDistance(plane, s.start), d1 = GrPlaneDistance(plane, s.end);
    if ((d0 > 0 && d1 > 0) || (d0 < 0 && d1 < 0))
        return false;
    *t = d0 == d1 ? 0 : d0 / (d0 - d1);
    return *t >= tmin;
}

bool RangesMeet (float a, float b, float lo, float hi) {
    return std::fmin(a, b) <= hi && std::fmax(a, b) >= lo;
}

// The cell's north-west triangle, then its south-east one.
bool IntersectCell (const TerrainRecord & terrain, unsigned c, unsigned r, const MathRect & cell, const Segment & s,
                    float * t) {
    const MathVec3 a    = { cell.x0, cell.y1, TrnHeight(terrain, c, r) };
    const MathVec3 b    = { cell.x1, cell.y1, TrnHeight(terrain, c + 1, r) };
    const MathVec3 cc   = { cell.x0, cell.y0, TrnHeight(terrain, c, r + 1) };
    const MathVec3 e    = { cell.x1, cell.y0, TrnHeight(terrain, c + 1, r + 1) };
    const auto     hits = [&](const MathPlane & plane, auto inside) {
        return SegmentPlaneHit(plane, s, 0, t) && inside(At(s, *t));
    };
    return hits(GrPlaneFromPoints(a, b, cc), [&](const MathVec3 & p) {
               return p.x >= cell.x0 && p.y <= cell.y1 && p.y - cell.y1 >= p.x - cell.x1;
           })
        || hits(GrPlaneFromPoints(b, e, cc), [&](const MathVec3 & p) {
               return p.x <= cell.x1 && p.y >= cell.y0 && p.y - cell.y0 <= p.x - cell.x0;
           });
}

bool IntersectChunk (const TerrainRecord & terrain, TrnCoord chunk, const Segment & s, float * t) {
    TrnChunkBox box;
    TrnGetChunkBox(&terrain, chunk, &box);
    if (!RangesMeet(s.start.x, s.end.x, box.x0, box.x1) || !RangesMeet(s.start.y, s.end.y, box.y0, box.y1)
        || !RangesMeet(s.start.z, s.end.z, box.zmin, box.zmax))
        return false;
    const unsigned cx = chunk.x * TRN_CHUNK_SIZE, cy = chunk.y * TRN_CHUNK_SIZE;
    if (s.delta.x == 0 && s.delta.y == 0) {
        // Straight down: one cell, also on the box's north edge, which the
        // walker's grid leaves to the chunk north of it.
        const unsigned col = std::min((unsigned) ((s.start.x - box.x0) / TRN_XY_DIST), TRN_CHUNK_SIZE - 1);
        const unsigned row = std::min((unsigned) ((box.y1 - s.start.y) / TRN_XY_DIST), TRN_CHUNK_SIZE - 1);
        const MathRect cell = { box.x0 + TRN_XY_DIST * (float) col, box.y1 - TRN_XY_DIST * (float) (row + 1),
                                box.x0 + TRN_XY_DIST * (float) (col + 1), box.y1 - TRN_XY_DIST * (float) row };
        return IntersectCell(terrain, cx + col, cy + row, cell, s, t);
    }
    GridWalker walker;
    GridWalkInit(&walker, { box.x0, box.y0, box.x1, box.y1 }, TRN_CHUNK_SIZE, TRN_CHUNK_SIZE);
    if (!GridWalkSetRay(&walker, { s.start.x, s.start.y }, { s.end.x, s.end.y }))
        return false;
    do {
        if (IntersectCell(terrain, cx + (unsigned) walker.m_cell[0], cy + (unsigned) walker.m_cell[1],
                          GridWalkGetCellRect(walker), s, t))
            return true;
    } while (GridWalkNext(&walker));
    return false;
}

// t along start -> end; 0 with t untouched when the segment misses the rect.
int IntersectSegment (const TerrainRecord & terrain, const MathVec3 & start, const MathVec3 & end, float * t) {
    const MapRect & rect = terrain.rect;
    GridWalker      walker;
    GridWalkInit(&walker, { rect.x0, rect.y0, rect.x1, rect.y1 }, terrain.chunkDims.x, terrain.chunkDims.y);
    if (!GridWalkSetRay(&walker, { start.x, start.y }, { end.x, end.y }))
        return 0;
    Segment s = { start, end, { end.x - start.x, end.y - start.y, end.z - start.z }, {} };
    MathNormalize3To(&s.unit, s.delta);
    float floorT = 0;
    bool  floor  = false;
    if (terrain.flags & TRN_FLAG_FLOOR_AT_ZERO && SegmentPlaneHit({ 0, 0, -1, 0 }, s, 0, &floorT)) {
        const MathVec3 p = At(s, floorT);
        floor            = p.x >= rect.x0 && p.x < rect.x1 && p.y >= rect.y0 && p.y < rect.y1;
    }
    do {
        float hit;
        if (IntersectChunk(terrain, { (uint32_t) walker.m_cell[0], (uint32_t) walker.m_cell[1] }, s, &hit)) {
            *t = floor ? std::fmin(hit, floorT) : hit;
            return 1;
        }
    } while (GridWalkNext(&walker));
    *t = floor ? floorT : 0;
    return floor ? 1 : 0;
}

}  // namespace

int TrnQueryIntersect (TerrainRecord * terrain, const MathVec3 & start, const MathVec3 & dir, float * t) {
    ASSERT(terrain);
    ASSERT(t);
    const float    factor = std::fmin(*t, INTERSECT_MAX_FACTOR);
    const MathVec3 end    = { start.x + factor * dir.x, start.y + factor * dir.y, start.z + factor * dir.z };
    float          hit;
    if (!IntersectSegment(*terrain, start, end, &hit))
        return 0;
    *t = hit * factor;
    return 1;
}

int TrnQueryIntersectSimple (TerrainRecord * terrain, const MathVec3 & start, const MathVec3 & end, float * t) {
    ASSERT(terrain);
    ASSERT(t);
    return IntersectSegment(*terrain, start, end, t);
}
