// The ground's triangles under an overlay (a circle or a quad), as a geoset
// of world positions: the drawn triangles of built chunks, whole cells of
// the others. The caller keeps the geoset with the checksum of its vertices,
// so an overlay that stands still costs one collection and one hash.

#include "engine/terrain/trnquery.h"

#include <array>
#include <cmath>
#include <utility>

#include "base/rtl/crc.h"
#include "base/rtl/handle.h"
#include "base/rtl/log.h"

namespace {

constexpr unsigned GEO_MAX_VERTICES = 16 * 1024 - 1;  // 16-bit indexes, one list

TArray<MathVec3> s_geoVertices{ 256 };

// 0, 1, 2, ...: every overlay's list is a prefix of it.
const uint16_t * IndexList () {
    static const std::array<uint16_t, GEO_MAX_VERTICES> s_indexes = [] {
        std::array<uint16_t, GEO_MAX_VERTICES> indexes;
        for (unsigned i = 0; i < GEO_MAX_VERTICES; ++i)
            indexes[i] = (uint16_t) i;
        return indexes;
    }();
    return s_indexes.data();
}

// The area under an overlay, relative to nothing: world coordinates.
struct Area {
    bool       quad;
    MathCircle circle;
    MathVec2   q[4];  // clockwise

    float radius () const { return circle.radius; }
};

float Side (const MathVec2 & u, const MathVec2 & v, float x, float y) {
    return (v.x - u.x) * (y - u.y) - (v.y - u.y) * (x - u.x);
}

bool StrictlyInsideQuad (const Area & area, float x, float y) {
    for (unsigned i = 0; i < 4; ++i) {
        if (Side(area.q[i], area.q[(i + 1) % 4], x, y) >= 0)
            return false;
    }
    return true;
}

// Slab clipping of the segment against the square, touching counts.
bool SegmentRectOverlap (const MathVec2 & a, const MathVec2 & b, const TrnNodeSquare & sq) {
    float       t0 = 0, t1 = 1;
    const float lo[2] = { sq.west, sq.north - sq.side }, hi[2] = { sq.west + sq.side, sq.north };
    const float p[2] = { a.x, a.y }, d[2] = { b.x - a.x, b.y - a.y };
    for (unsigned axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (p[axis] < lo[axis] || p[axis] > hi[axis])
                return false;
            continue;
        }
        float enter = (lo[axis] - p[axis]) / d[axis], leave = (hi[axis] - p[axis]) / d[axis];
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::fmax(t0, enter);
        t1 = std::fmin(t1, leave);
        if (t0 > t1)
            return false;
    }
    return true;
}

bool NodeTouches (const Area & area, const TrnNodeSquare & sq) {
    if (!area.quad) {
        const float r = area.radius();
        return TrnSpansOverlap(-r, r, sq.west - area.circle.x, sq.west + sq.side - area.circle.x)
            && TrnSpansOverlap(-r, r, sq.north - sq.side - area.circle.y, sq.north - area.circle.y);
    }
    for (unsigned i = 0; i < 4; ++i) {
        if (SegmentRectOverlap(area.q[i], area.q[(i + 1) % 4], sq))
            return true;
    }
    return StrictlyInsideQuad(area, sq.west + sq.side, sq.north);
}

// tri in world coordinates.
bool TriTouches (const Area & area, const MathVec3 tri[3]) {
    if (!area.quad) {
        const MathVec3 rel[3] = { { tri[0].x - area.circle.x, tri[0].y - area.circle.y, tri[0].z },
                                  { tri[1].x - area.circle.x, tri[1].y - area.circle.y, tri[1].z },
                                  { tri[2].x - area.circle.x, tri[2].y - area.circle.y, tri[2].z } };
        return TrnTriCircleTouch(rel, area.radius());
    }
    for (unsigned i = 0; i < 4; ++i) {
        const MathVec2 qa = area.q[i], qd = { area.q[(i + 1) % 4].x - qa.x, area.q[(i + 1) % 4].y - qa.y };
        for (unsigned k = 0; k < 3; ++k) {
            const MathVec2 ta = { tri[k].x, tri[k].y };
            const MathVec2 td = { tri[(k + 1) % 3].x - ta.x, tri[(k + 1) % 3].y - ta.y };
            if (MathSegmentsIntersect2(qa, qd, ta, td))
                return true;
        }
    }
    bool q0Inside = true;
    for (unsigned k = 0; k < 3; ++k) {
        const MathVec2 u = { tri[k].x, tri[k].y }, v = { tri[(k + 1) % 3].x, tri[(k + 1) % 3].y };
        q0Inside &= Side(u, v, area.q[0].x, area.q[0].y) < 0;
    }
    return q0Inside || StrictlyInsideQuad(area, tri[0].x, tri[0].y);
}

void AppendTri (const MathVec3 tri[3]) {
    for (unsigned i = 0; i < 3; ++i)
        s_geoVertices.Add(tri[i]);
}

void CollectLeafRows (const TerrainRecord & terrain, const TrnChunk & chunk, unsigned node, const Area & area) {
    uint16_t stack[2 * TRN_CHUNK_SIZE_LOG2 * 2 + 4];
    unsigned depth = 0;
    stack[depth++] = 1;
    stack[depth++] = 0;
    while (depth) {
        const unsigned row = stack[--depth];
        MathVec3       tri[3];
        TrnRowTriangle(terrain, chunk, node, row, 0, 0, tri);
        if (!TriTouches(area, tri))
            continue;
        if (TrnRowIsSplit(chunk, node, row)) {
            stack[depth++] = (uint16_t) (2 * row + 3);
            stack[depth++] = (uint16_t) (2 * row + 2);
        } else {
            AppendTri(tri);
        }
    }
}

// The quadtree below the root, node 1 first: touched nodes that split are
// descended, the others handed to leaf.
template <typename Split, typename Leaf>
void WalkNodes (const TerrainRecord & terrain, TrnCoord chunk, const Area & area, Split split, Leaf leaf) {
    const float x0 = terrain.rect.x0 + TRN_CHUNK_UNITS * (float) chunk.x;
    const float y1 = terrain.rect.y1 - TRN_CHUNK_UNITS * (float) chunk.y;
    uint16_t    stack[4 * TRN_CHUNK_SIZE_LOG2 + 4];
    unsigned    depth = 0;
    for (unsigned n = 4; n >= 1; --n)
        stack[depth++] = (uint16_t) n;
    while (depth) {
        const unsigned      node = stack[--depth];
        const TrnBoxInfo &  box  = g_trnBoxes[node];
        const TrnNodeSquare sq   = { x0 + TRN_XY_DIST * box.x, y1 - TRN_XY_DIST * box.y, TRN_XY_DIST * box.size };
        if (!NodeTouches(area, sq))
            continue;
        if (split(node)) {
            for (unsigned child = 4 * node + 4; child > 4 * node; --child)
                stack[depth++] = (uint16_t) child;
        } else {
            leaf(node, sq);
        }
    }
}

void CollectBuilt (const TerrainRecord & terrain, const TrnChunk & chunk, const Area & area) {
    if (!TrnNodeIsSplit(chunk, 0)) {
        CollectLeafRows(terrain, chunk, 0, area);
        return;
    }
    WalkNodes(
        terrain, chunk.coord, area, [&chunk](unsigned node) { return TrnNodeIsSplit(chunk, node); },
        [&](unsigned node, const TrnNodeSquare &) { CollectLeafRows(terrain, chunk, node, area); });
}

// Whole cells, both triangles, of a chunk without triangles of its own.
void CollectCells (const TerrainRecord & terrain, TrnCoord chunk, const Area & area) {
    WalkNodes(
        terrain, chunk, area, [](unsigned node) { return g_trnBoxes[node].size > 1; },
        [&](unsigned node, const TrnNodeSquare & sq) {
            const TrnBoxInfo & box = g_trnBoxes[node];
            const unsigned     col = chunk.x * TRN_CHUNK_SIZE + box.x, row = chunk.y * TRN_CHUNK_SIZE + box.y;
            const MathVec3     p00 = { sq.west, sq.north, TrnHeight(terrain, col, row) };
            const MathVec3     p10 = { sq.west + sq.side, sq.north, TrnHeight(terrain, col + 1, row) };
            const MathVec3     p01 = { sq.west, sq.north - sq.side, TrnHeight(terrain, col, row + 1) };
            const MathVec3     p11 = { sq.west + sq.side, sq.north - sq.side, TrnHeight(terrain, col + 1, row + 1) };
            const MathVec3     cell[6] = { p00, p10, p01, p11, p10, p01 };
            AppendTri(cell);
            AppendTri(cell + 3);
        });
}

void SetEmpty (HGrGeoset * geoset, uint32_t * checksum, uint32_t * changed) {
    HandleCloseSafe(*geoset);
    *geoset   = nullptr;
    *checksum = 0;
    *changed  = 1;
}

void Finish (HGrGeoset * geoset, uint32_t * checksum, uint32_t * changed) {
    const unsigned count = s_geoVertices.Count();
    if (!count) {
        SetEmpty(geoset, checksum, changed);
        return;
    }
    // A large marker over near, full-detail chunks can pass one index list.
    if (count > GEO_MAX_VERTICES) {
        LogPrintf(LOG_ERROR, "TrnGeoFinish() %u vertices under one overlay, at most %u", count, GEO_MAX_VERTICES);
        SetEmpty(geoset, checksum, changed);
        return;
    }
    const uint32_t sum = Hash32Compute(s_geoVertices.Ptr(), count * sizeof(MathVec3)) ^ count;
    if (sum == *checksum && *geoset) {
        *changed = 0;
        return;
    }
    HandleCloseSafe(*geoset);
    *geoset   = GrGeosetCreate(count, GR_FVF_POSITION, s_geoVertices.Ptr(), count, IndexList(), 0);
    *checksum = sum;
    *changed  = 1;
}

// The common frame of both shapes, from the area's world box.
void GeosetUnder (TerrainRecord * terrain, const Area & area, float x0, float y0, float x1, float y1,
                  HGrGeoset * geoset, uint32_t * checksum, uint32_t * changed) {
    ASSERT(geoset && checksum && changed);
    const MapRect & rect = terrain->rect;
    // Corners that are not numbers give nothing; fmax would drop them.
    if (!(x0 <= x1 && y0 <= y1)) {
        SetEmpty(geoset, checksum, changed);
        return;
    }
    x0 = std::fmax(x0, rect.x0);
    y0 = std::fmax(y0, rect.y0);
    x1 = std::fmin(x1, rect.x1);
    y1 = std::fmin(y1, rect.y1);
    if (!(x0 < x1 && y0 < y1)) {
        SetEmpty(geoset, checksum, changed);
        return;
    }
    const MapGridRect & visible = terrain->update.visible;
    const auto chunkOf = [](float v, uint32_t low, uint32_t high) {
        return (uint32_t) std::fmin(std::fmax(v, (float) low), (float) high);
    };
    const MapGridRect chunks = {
        chunkOf(std::floor((x0 - rect.x0) / TRN_CHUNK_UNITS), visible.x0, visible.x1),
        chunkOf(std::floor((rect.y1 - y1) / TRN_CHUNK_UNITS), visible.y0, visible.y1),
        chunkOf(std::ceil((x1 - rect.x0) / TRN_CHUNK_UNITS), visible.x0, visible.x1),
        chunkOf(std::ceil((rect.y1 - y0) / TRN_CHUNK_UNITS), visible.y0, visible.y1),
    };
    s_geoVertices.SetCount(0);
    for (uint32_t cy = chunks.y0; cy < chunks.y1; ++cy) {
        for (uint32_t cx = chunks.x0; cx < chunks.x1; ++cx) {
            if (const TrnChunk * chunk = TrnQueryChunk(terrain, { cx, cy }))
                CollectBuilt(*terrain, *chunk, area);
            else
                CollectCells(*terrain, { cx, cy }, area);
        }
    }
    Finish(geoset, checksum, changed);
}

}  // namespace

void TrnGetCircleGeoset (TerrainRecord * terrain, const MathCircle & circle, HGrGeoset * geoset, uint32_t * checksum,
                         uint32_t * changed) {
    TrnValidate(terrain);
    ASSERT(geoset && checksum && changed);
    if (!(circle.radius > 0)) {
        SetEmpty(geoset, checksum, changed);
        return;
    }
    const Area area = { false, circle, {} };
    GeosetUnder(terrain, area, circle.x - circle.radius, circle.y - circle.radius, circle.x + circle.radius,
                circle.y + circle.radius, geoset, checksum, changed);
}

void TrnGetQuadGeoset (TerrainRecord * terrain, const MathVec2 corners[4], HGrGeoset * geoset, uint32_t * checksum,
                       uint32_t * changed) {
    TrnValidate(terrain);
    ASSERT(corners);
    Area  area = { true, {}, { corners[0], corners[1], corners[2], corners[3] } };
    float x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (unsigned i = 1; i < 4; ++i) {
        x0 = std::fmin(x0, corners[i].x);
        x1 = std::fmax(x1, corners[i].x);
        y0 = std::fmin(y0, corners[i].y);
        y1 = std::fmax(y1, corners[i].y);
    }
    GeosetUnder(terrain, area, x0, y0, x1, y1, geoset, checksum, changed);
}

void TrnGeoFreeScratch () {
    s_geoVertices.Destroy();
}
