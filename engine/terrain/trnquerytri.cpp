// Triangles against footprint circles, and the drawn triangles of a built
// chunk, for the ground queries.

#include "engine/terrain/trnquery.h"

#include <cmath>

#include "engine/terrain/trntask.h"

namespace {

MathVec3 Cross (const MathVec3 & u, const MathVec3 & v) {
    return { u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x };
}

MathVec3 TriCross (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c) {
    return Cross({ c.x - b.x, c.y - b.y, c.z - b.z }, { a.x - b.x, a.y - b.y, a.z - b.z });
}

bool StrictlyInside (const MathVec3 & p, float radius) {
    return p.x * p.x + p.y * p.y < radius * radius;
}

// The crossings of the edge a -> b with the circle lower best; true when the
// edge touches the circle.
bool EdgeCircleAltitude (const MathVec3 & a, const MathVec3 & b, float radius, float * best) {
    if (StrictlyInside(a, radius) && StrictlyInside(b, radius)) {
        *best = std::fmin(*best, std::fmin(a.z, b.z));
        return true;
    }
    const MathVec3 d  = { b.x - a.x, b.y - a.y, b.z - a.z };
    const float    qa = d.x * d.x + d.y * d.y;
    const float    qb = 2 * (a.x * d.x + a.y * d.y);
    const float    qc = a.x * a.x + a.y * a.y - radius * radius;
    const float    disc = qb * qb - 4 * qa * qc;
    if (disc < 0)
        return false;
    float    roots[2];
    unsigned count = 0;
    if (qa == 0) {
        roots[count++] = -qc / qb;
    } else {
        const float root = std::sqrt(disc);
        roots[count++]   = (-qb - root) / (2 * qa);
        roots[count++]   = (-qb + root) / (2 * qa);
    }
    bool touched = false;
    for (unsigned i = 0; i < count; ++i) {
        if (roots[i] >= 0 && roots[i] <= 1) {
            *best   = std::fmin(*best, a.z + roots[i] * d.z);
            touched = true;
        }
    }
    return touched;
}

// The point of the circle's rim where the plane is highest (smallest z).
MathVec3 PlaneCircleLowPoint (const MathPlane & plane, float radius) {
    const float scale = radius / std::sqrt(plane.x * plane.x + plane.y * plane.y);
    const float x = plane.x * scale, y = plane.y * scale;
    const float z1 = -(plane.x * x + plane.y * y + plane.d) / plane.z;
    const float z2 = -(-plane.x * x - plane.y * y + plane.d) / plane.z;
    return z1 <= z2 ? MathVec3{ x, y, z1 } : MathVec3{ -x, -y, z2 };
}

void AddNormal (TrnContact * contact, const MathVec3 tri[3]) {
    const MathVec3 n = TrnTriNormal(tri[0], tri[1], tri[2]);
    contact->normalSum = { contact->normalSum.x + n.x, contact->normalSum.y + n.y, contact->normalSum.z + n.z };
}

}  // namespace

MathVec3 TrnTriNormal (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c) {
    const MathVec3 n     = TriCross(a, b, c);
    float          scale = n.x * n.x + n.y * n.y + n.z * n.z;
    MathInvSqrt(&scale);
    return { n.x * scale, n.y * scale, n.z * scale };
}

MathPlane TrnTriPlane (const MathVec3 & a, const MathVec3 & b, const MathVec3 & c) {
    MathVec3 n = TriCross(a, b, c);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    n = { n.x / length, n.y / length, n.z / length };
    return { n.x, n.y, n.z, -(n.x * a.x + n.y * a.y + n.z * a.z) };
}

bool TrnTriContainsPoint (const MathVec3 tri[3], float x, float y) {
    for (unsigned i = 0; i < 3; ++i) {
        const MathVec3 & u = tri[i];
        const MathVec3 & v = tri[(i + 1) % 3];
        if ((v.x - u.x) * (y - u.y) - (v.y - u.y) * (x - u.x) > 0)
            return false;
    }
    return true;
}

bool TrnTriCircleContact (TrnContact * contact, const MathVec3 tri[3]) {
    const float radius = contact->radius;
    float       best   = INFINITY;
    bool        edge   = false;
    for (unsigned i = 0; i < 3; ++i)
        edge |= EdgeCircleAltitude(tri[i], tri[(i + 1) % 3], radius, &best);
    if (!edge) {
        if (StrictlyInside(tri[0], radius) || StrictlyInside(tri[1], radius) || StrictlyInside(tri[2], radius)) {
            if (contact->options & TRN_CONTACT_ALTITUDE)
                contact->altitude = std::fmin(contact->altitude, std::fmin(tri[0].z, std::fmin(tri[1].z, tri[2].z)));
            if (contact->options & TRN_CONTACT_NORMAL)
                AddNormal(contact, tri);
            return true;
        }
        if (!TrnTriContainsPoint(tri, 0, 0))
            return false;
    }
    if (contact->options & TRN_CONTACT_ALTITUDE) {
        contact->altitude     = std::fmin(contact->altitude, best);
        const MathPlane plane = TrnTriPlane(tri[0], tri[1], tri[2]);
        if (plane.x == 0 && plane.y == 0) {
            contact->altitude = std::fmin(contact->altitude, tri[0].z);
        } else {
            // With an edge crossing the rim, the rim's highest point may lie
            // outside the triangle.
            const MathVec3 q = PlaneCircleLowPoint(plane, radius);
            if (!edge || TrnTriContainsPoint(tri, q.x, q.y))
                contact->altitude = std::fmin(contact->altitude, q.z);
        }
    }
    if (contact->options & TRN_CONTACT_NORMAL)
        AddNormal(contact, tri);
    return true;
}

bool TrnTriCircleTouch (const MathVec3 tri[3], float radius) {
    if (StrictlyInside(tri[0], radius) || StrictlyInside(tri[1], radius) || StrictlyInside(tri[2], radius)
        || TrnTriContainsPoint(tri, 0, 0))
        return true;
    float best = INFINITY;
    for (unsigned i = 0; i < 3; ++i) {
        if (EdgeCircleAltitude(tri[i], tri[(i + 1) % 3], radius, &best))
            return true;
    }
    return false;
}

bool TrnCircleVertexRect (const TerrainRecord & terrain, const MathCircle & circle, TrnFootprint * footprint) {
    // A centre that is not a number (from a server) misses; fmax would drop it.
    if (std::isnan(circle.x) || std::isnan(circle.y))
        return false;
    const MapRect & rect = terrain.rect;
    const float     r    = std::fmax(circle.radius, 1.0f);
    const float     x0 = std::fmax(circle.x - r, rect.x0), x1 = std::fmin(circle.x + r, rect.x1);
    const float     y0 = std::fmax(circle.y - r, rect.y0), y1 = std::fmin(circle.y + r, rect.y1);
    if (!(x0 < x1 && y0 < y1))
        return false;
    const auto cell = [](float v, uint32_t limit) { return (uint32_t) std::fmin(std::fmax(v, 0.0f), (float) limit); };
    MapGridRect & c = footprint->cells;
    c.x0 = cell(std::floor((x0 - rect.x0) / TRN_XY_DIST), terrain.dims.x);
    c.y0 = cell(std::floor((rect.y1 - y1) / TRN_XY_DIST), terrain.dims.y);
    c.x1 = cell(std::ceil((x1 - rect.x0) / TRN_XY_DIST), terrain.dims.x);
    c.y1 = cell(std::ceil((rect.y1 - y0) / TRN_XY_DIST), terrain.dims.y);
    footprint->chunks = { c.x0 >> TRN_CHUNK_SIZE_LOG2, c.y0 >> TRN_CHUNK_SIZE_LOG2,
                          (c.x1 + TRN_CHUNK_SIZE - 1) >> TRN_CHUNK_SIZE_LOG2,
                          (c.y1 + TRN_CHUNK_SIZE - 1) >> TRN_CHUNK_SIZE_LOG2 };
    footprint->circle = { circle.x, circle.y, r };
    return true;
}

bool TrnAltitudeChunkGrid (const TerrainRecord & terrain, const TrnFootprint & footprint, TrnCoord chunk,
                           TrnContact * contact) {
    const MapGridRect & cells = footprint.cells;
    const unsigned      cx0 = chunk.x * TRN_CHUNK_SIZE, cy0 = chunk.y * TRN_CHUNK_SIZE;
    const unsigned      col0 = cells.x0 > cx0 ? cells.x0 : cx0;
    const unsigned      row0 = cells.y0 > cy0 ? cells.y0 : cy0;
    const unsigned      col1 = cells.x1 < cx0 + TRN_CHUNK_SIZE ? cells.x1 : cx0 + TRN_CHUNK_SIZE;
    const unsigned      row1 = cells.y1 < cy0 + TRN_CHUNK_SIZE ? cells.y1 : cy0 + TRN_CHUNK_SIZE;
    bool                found = false;
    for (unsigned row = row0; row < row1; ++row) {
        for (unsigned col = col0; col < col1; ++col) {
            const float    x   = terrain.rect.x0 + TRN_XY_DIST * (float) col - footprint.circle.x;
            const float    y   = terrain.rect.y1 - TRN_XY_DIST * (float) row - footprint.circle.y;
            const MathVec3 p00 = { x, y, TrnHeight(terrain, col, row) };
            const MathVec3 p10 = { x + TRN_XY_DIST, y, TrnHeight(terrain, col + 1, row) };
            const MathVec3 p01 = { x, y - TRN_XY_DIST, TrnHeight(terrain, col, row + 1) };
            const MathVec3 p11 = { x + TRN_XY_DIST, y - TRN_XY_DIST, TrnHeight(terrain, col + 1, row + 1) };
            const MathVec3 north[3] = { p00, p10, p01 };
            const MathVec3 south[3] = { p10, p11, p01 };
            found |= TrnTriCircleContact(contact, north);
            found |= TrnTriCircleContact(contact, south);
        }
    }
    return found;
}

TrnChunk * TrnQueryChunk (TerrainRecord * terrain, TrnCoord coord) {
    TrnChunk * chunk = TrnChunkGet(&terrain->chunkMgr, coord);
    if (!chunk)
        return nullptr;
    TrnFlushChunk(terrain, chunk, 3);
    // A chunk no task has built has no corner and no triangles to read.
    return ChunkIsBuilt(chunk) ? chunk : nullptr;
}

bool TrnNodeIsSplit (const TrnChunk & chunk, unsigned node) {
    return node < TRN_SPLITTABLE_BOXES && chunk.current->IsSplit(node);
}

bool TrnRowIsSplit (const TrnChunk & chunk, unsigned node, unsigned row) {
    const TrnBoxInfo & box = g_trnBoxes[node];
    if (row >= 2u * box.size * box.size - 2)
        return false;
    const uint8_t * bits  = chunk.current->m_triMap;
    const unsigned  first = box.triMapOffset + 2 + 2 * row;
    const auto      bit   = [bits](unsigned i) { return (bits[i / 8] >> i % 8 & 1) != 0; };
    return bit(first) || bit(first + 1);
}

TrnNodeSquare TrnNodeSquareOf (const TrnChunk & chunk, unsigned node) {
    const TrnBoxInfo & box = g_trnBoxes[node];
    return { chunk.cornerX + TRN_XY_DIST * box.x, chunk.cornerY - TRN_XY_DIST * box.y, TRN_XY_DIST * box.size };
}

void TrnRowTriangle (const TerrainRecord & terrain, const TrnChunk & chunk, unsigned node, unsigned row,
                     float originX, float originY, MathVec3 tri[3]) {
    const TrnBoxInfo & box   = g_trnBoxes[node];
    const unsigned     shift = TRN_CHUNK_SIZE_LOG2 - (unsigned) __builtin_ctz(box.size);
    for (unsigned i = 0; i < 3; ++i) {
        const TrnVertPos p  = g_trnVertPos[g_trnTris[row].vert[i]];
        const unsigned   vx = box.x + (p.x >> shift), vy = box.y + (p.y >> shift);
        tri[i] = { chunk.cornerX + TRN_XY_DIST * (float) vx - originX, chunk.cornerY - TRN_XY_DIST * (float) vy - originY,
                   TrnHeight(terrain, chunk.coord.x * TRN_CHUNK_SIZE + vx, chunk.coord.y * TRN_CHUNK_SIZE + vy) };
    }
}
