// Altitude under a footprint: on the full height grid for placement, and on
// the drawn triangles so that lines laid on the ground match the picture.

#include "engine/terrain/trnquery.h"

#include <cmath>

#include "engine/terrain/trnstack.h"

namespace {

constexpr unsigned STACK_NODES = 0;
constexpr unsigned STACK_ROWS  = 1;

struct Corners {
    float west, north, east, south;
};

unsigned CornersInside (const Corners & c, float radius) {
    const float r2 = radius * radius;
    const auto  in = [r2](float x, float y) { return x * x + y * y < r2 ? 1u : 0u; };
    return in(c.west, c.north) + in(c.east, c.north) + in(c.west, c.south) + in(c.east, c.south);
}

// A node wholly inside the circle settles from its lowest vertex.
void LowerByCoveredNode (const TerrainRecord & terrain, const TrnChunk & chunk, unsigned node, float * altitude) {
    const TrnBoxInfo & box = g_trnBoxes[node];
    const unsigned     x = chunk.coord.x * TRN_CHUNK_SIZE + box.x, y = chunk.coord.y * TRN_CHUNK_SIZE + box.y;
    float              low;
    if (box.size == 1) {
        low = std::fmin(std::fmin(TrnHeight(terrain, x, y), TrnHeight(terrain, x + 1, y)),
                        std::fmin(TrnHeight(terrain, x, y + 1), TrnHeight(terrain, x + 1, y + 1)));
    } else if (chunk.m_peakField) {
        const TrnVertPos p = g_trnVertPos[chunk.m_peakField[node]];
        low = TrnHeight(terrain, chunk.coord.x * TRN_CHUNK_SIZE + p.x, chunk.coord.y * TRN_CHUNK_SIZE + p.y);
    } else {
        return;
    }
    *altitude = std::fmin(*altitude, low);
}

// The bintree of a leaf node: true when one of its drawn triangles touches.
bool AltitudeNodeRows (const TerrainRecord & terrain, const TrnChunk & chunk, unsigned node, const MathCircle & circle,
                       TrnContact * contact) {
    uint16_t * stack = (uint16_t *) TrnStackGet(STACK_ROWS);
    unsigned   depth = 0;
    bool       found = false;
    stack[depth++]   = 1;
    stack[depth++]   = 0;
    while (depth) {
        const unsigned row = stack[--depth];
        MathVec3       tri[3];
        TrnRowTriangle(terrain, chunk, node, row, circle.x, circle.y, tri);
        if (!TrnRowIsSplit(chunk, node, row)) {
            found |= TrnTriCircleContact(contact, tri);
        } else if (TrnTriCircleTouch(tri, circle.radius)) {
            // The children lie within their parent: one that misses skips them.
            stack[depth++] = (uint16_t) (2 * row + 3);
            stack[depth++] = (uint16_t) (2 * row + 2);
        }
    }
    return found;
}

bool AltitudeChunkLod (const TerrainRecord & terrain, const TrnChunk & chunk, const MathCircle & circle,
                       TrnContact * contact) {
    if (!TrnNodeIsSplit(chunk, 0))
        return AltitudeNodeRows(terrain, chunk, 0, circle, contact);
    uint16_t * stack = (uint16_t *) TrnStackGet(STACK_NODES);
    unsigned   depth = 0;
    bool       found = false;
    for (unsigned n = 4; n >= 1; --n)
        stack[depth++] = (uint16_t) n;
    const float r = circle.radius;
    while (depth) {
        const unsigned      node = stack[--depth];
        const TrnNodeSquare sq   = TrnNodeSquareOf(chunk, node);
        const Corners       c    = { sq.west - circle.x, sq.north - circle.y, sq.west + sq.side - circle.x,
                                     sq.north - sq.side - circle.y };
        const unsigned      inside = CornersInside(c, r);
        if (inside == 4) {
            LowerByCoveredNode(terrain, chunk, node, &contact->altitude);
            continue;
        }
        if (!inside && !(TrnSpansOverlap(-r, r, c.west, c.east) && TrnSpansOverlap(-r, r, c.south, c.north)))
            continue;
        if (TrnNodeIsSplit(chunk, node)) {
            for (unsigned child = 4 * node + 4; child > 4 * node; --child)
                stack[depth++] = (uint16_t) child;
        } else {
            found |= AltitudeNodeRows(terrain, chunk, node, circle, contact);
        }
    }
    return found;
}

// The floor at zero bounds the ground from below, so every footprint over
// the rect finds it.
bool OnFloor (const TerrainRecord & terrain, const TrnContact & contact) {
    return contact.altitude > 0 && (terrain.flags & TRN_FLAG_FLOOR_AT_ZERO);
}

int Finish (const TerrainRecord & terrain, bool found, const TrnContact & contact, float * altitude) {
    if (OnFloor(terrain, contact)) {
        *altitude = 0;
        return 1;
    }
    *altitude = found ? contact.altitude : 0;
    return found ? 1 : 0;
}

MathVec3 MeanNormal (const TerrainRecord & terrain, bool found, const TrnContact & contact) {
    if (OnFloor(terrain, contact))
        return { 0, 0, -1 };
    if (!found)
        return { 0, 0, 0 };
    const MathVec3 & sum   = contact.normalSum;
    float            scale = sum.x * sum.x + sum.y * sum.y + sum.z * sum.z;
    MathInvSqrt(&scale);
    return { sum.x * scale, sum.y * scale, sum.z * scale };
}

}  // namespace

int TrnQueryAltitude (TerrainRecord * terrain, const MathCircle & circle, float * altitude, MathVec3 * normal) {
    ASSERT(terrain);
    ASSERT(circle.radius >= 0);
    ASSERT(altitude);
    TrnFootprint footprint;
    if (!TrnCircleVertexRect(*terrain, circle, &footprint)) {
        *altitude = 0;
        return 0;
    }
    TrnContact contact = { footprint.circle.radius, TRN_CONTACT_ALTITUDE, INFINITY, { 0, 0, 0 } };
    if (normal)
        contact.options |= TRN_CONTACT_NORMAL;
    bool found = false;
    for (uint32_t cy = footprint.chunks.y0; cy < footprint.chunks.y1; ++cy)
        for (uint32_t cx = footprint.chunks.x0; cx < footprint.chunks.x1; ++cx)
            found |= TrnAltitudeChunkGrid(*terrain, footprint, { cx, cy }, &contact);
    if (normal)
        *normal = MeanNormal(*terrain, found, contact);
    return Finish(*terrain, found, contact, altitude);
}

int TrnQueryAltitudeLod (TerrainRecord * terrain, const MathCircle & circle, float * altitude) {
    TrnValidate(terrain);
    ASSERT(circle.radius >= 0);
    ASSERT(altitude);
    TrnFootprint footprint;
    if (!TrnCircleVertexRect(*terrain, circle, &footprint)) {
        *altitude = 0;
        return 0;
    }
    TrnStackAlloc(STACK_NODES);
    TrnStackAlloc(STACK_ROWS);
    TrnContact contact = { footprint.circle.radius, TRN_CONTACT_ALTITUDE, INFINITY, { 0, 0, 0 } };
    bool       found   = false;
    for (uint32_t cy = footprint.chunks.y0; cy < footprint.chunks.y1; ++cy) {
        for (uint32_t cx = footprint.chunks.x0; cx < footprint.chunks.x1; ++cx) {
            const TrnChunk * chunk = TrnQueryChunk(terrain, { cx, cy });
            found |= chunk ? AltitudeChunkLod(*terrain, *chunk, footprint.circle, &contact)
                           : TrnAltitudeChunkGrid(*terrain, footprint, { cx, cy }, &contact);
        }
    }
    TrnStackFree(STACK_ROWS);
    TrnStackFree(STACK_NODES);
    return Finish(*terrain, found, contact, altitude);
}
