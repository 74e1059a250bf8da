// A segment laid on the drawn ground: the points where it crosses the drawn
// triangles of built chunks, for lines drawn on the terrain.

#include "engine/terrain/trnquery.h"

#include <cmath>

#include "engine/services/gridwalk.h"

namespace {

constexpr float    LINE_MIN_LEFT_SQ = 10.0f;
constexpr float    LINE_COLLAPSE    = 0.1f;
constexpr float    LINE_ON_EDGE     = 0.0001f;

TArray<MathVec3> s_lineScratch{ 64 };

float Cross2 (const MathVec2 & a, const MathVec2 & b) {
    return a.x * b.y - a.y * b.x;
}

// The tracer in one built chunk: its rect, the position, what is left of the
// segment, and the triangle (node and row) holding the position.
struct Tracer {
    const TerrainRecord & terrain;
    const TrnChunk &      chunk;
    float                 x0, y0, x1, y1;
    MathVec2              p, v;
    unsigned              node, row;
};

// The crossing of an edge with the segment p -> p + v: positions along both.
struct Crossing {
    bool  accepted;
    float s0, t0, s1, t1;  // entry and exit, by t
};

Crossing CrossEdge (const MathVec3 & from, const MathVec3 & to, const MathVec2 & p, const MathVec2 & v) {
    const MathVec2 e = { to.x - from.x, to.y - from.y };
    if (e.x == 0 && e.y == 0)
        ErrorAssert("seg1Ray.y", __FILE__, __LINE__);
    const MathVec2 w     = { from.x - p.x, from.y - p.y };
    const float    denom = Cross2(v, e);
    if (denom != 0) {
        const float t = Cross2(w, e) / denom, s = Cross2(w, v) / denom;
        const bool  in = s >= 0 && s <= 1 && t >= 0 && t <= 1;
        return { in, s, t, s, t };
    }
    const float off = e.x != 0 ? p.y - (from.y + (p.x - from.x) * e.y / e.x) : p.x - from.x;
    const float vv  = v.x * v.x + v.y * v.y;
    if (!(std::fabs(off) <= LINE_ON_EDGE) || vv == 0)
        return { false, 0, 0, 0, 0 };
    // Collinear: the part of the edge the segment runs along.
    const float ta = (w.x * v.x + w.y * v.y) / vv;
    const float tb = ((to.x - p.x) * v.x + (to.y - p.y) * v.y) / vv;
    const float lo = std::fmax(std::fmin(ta, tb), 0.0f), hi = std::fmin(std::fmax(ta, tb), 1.0f);
    if (lo > hi)
        return { false, 0, 0, 0, 0 };
    const float ee = e.x * e.x + e.y * e.y;
    const auto  s  = [&](float t) { return ((p.x + t * v.x - from.x) * e.x + (p.y + t * v.y - from.y) * e.y) / ee; };
    return { true, s(lo), lo, s(hi), hi };
}

// The node, then the bintree row, whose triangle holds the position.
void Locate (Tracer * tr) {
    const float lx = std::fmin(std::fmax(tr->p.x - tr->x0, 0.0f), TRN_CHUNK_UNITS);
    const float ly = std::fmin(std::fmax(tr->y1 - tr->p.y, 0.0f), TRN_CHUNK_UNITS);
    unsigned    node = 0;
    if (TrnNodeIsSplit(tr->chunk, 0)) {
        unsigned stack[4], depth = 0;
        bool     found = false;
        for (unsigned n = 1; n <= 4; ++n)
            stack[depth++] = n;
        while (depth && !found) {
            const unsigned     n    = stack[--depth];
            const TrnBoxInfo & box  = g_trnBoxes[n];
            const float        dx   = lx - TRN_XY_DIST * box.x, dy = ly - TRN_XY_DIST * box.y;
            const float        side = TRN_XY_DIST * box.size;
            if (!(dx >= 0 && dx <= side && dy >= 0 && dy <= side))
                continue;
            found = !TrnNodeIsSplit(tr->chunk, n);
            node  = n;
            // The children cover their parent: they replace what is left.
            for (depth = 0; !found && depth < 4; ++depth)
                stack[depth] = 4 * n + 1 + depth;
        }
        ASSERT(found);
    }
    unsigned stack[2 * 2 * TRN_CHUNK_SIZE_LOG2 + 4];
    unsigned depth = 0, row = 0;
    stack[depth++] = 0;
    stack[depth++] = 1;
    while (depth) {
        const unsigned t = stack[--depth];
        MathVec3       tri[3];
        TrnRowTriangle(tr->terrain, tr->chunk, node, t, tr->x0, tr->y1, tri);
        if (!TrnTriContainsPoint(tri, lx, -ly))
            continue;
        if (!TrnRowIsSplit(tr->chunk, node, t)) {
            row = t;
            break;
        }
        depth          = 0;
        stack[depth++] = 2 * t + 3;
        stack[depth++] = 2 * t + 2;
    }
    tr->node = node;
    tr->row  = row;
}

float PlaneZ (const MathPlane & plane, float x, float y) {
    return -(plane.x * x + plane.y * y + plane.d) / plane.z;
}

// The point at s along edge i of the triangle, z along the edge.
void AddEdgePoint (const MathVec3 tri[3], int i, float s) {
    const MathVec3 & from = tri[i];
    const MathVec3 & to   = tri[(i + 1) % 3];
    s_lineScratch.Add({ from.x + s * (to.x - from.x), from.y + s * (to.y - from.y), from.z + s * (to.z - from.z) });
}

// Appends one point; false when the tracer is done with the chunk.
bool Step (Tracer * tr) {
    MathVec3 tri[3];
    TrnRowTriangle(tr->terrain, tr->chunk, tr->node, tr->row, 0, 0, tri);
    int      entry = -1, exit = -1;
    Crossing crossings[3];
    for (int i = 2; i >= 0; --i) {
        crossings[i] = CrossEdge(tri[i], tri[(i + 1) % 3], tr->p, tr->v);
        if (!crossings[i].accepted)
            continue;
        if (entry < 0 || crossings[i].t0 < crossings[entry].t0)
            entry = i;
        if (exit < 0 || crossings[i].t1 > crossings[exit].t1)
            exit = i;
    }
    if (entry < 0) {
        const MathVec2 end = { tr->p.x + tr->v.x, tr->p.y + tr->v.y };
        s_lineScratch.Add({ end.x, end.y, PlaneZ(TrnTriPlane(tri[0], tri[1], tri[2]), end.x, end.y) });
        tr->v = { 0, 0 };
        return false;
    }
    AddEdgePoint(tri, entry, crossings[entry].s0);
    const float t = crossings[exit].t1;
    // A segment that ends on the triangle's border ends at its exit.
    if (t >= 1) {
        AddEdgePoint(tri, exit, crossings[exit].s1);
        tr->v = { 0, 0 };
        return false;
    }
    tr->p         = { tr->p.x + t * tr->v.x, tr->p.y + t * tr->v.y };
    tr->v         = { tr->v.x * (1 - t), tr->v.y * (1 - t) };
    // One unit on, into the next triangle.
    float scale = tr->v.x * tr->v.x + tr->v.y * tr->v.y;
    MathInvSqrt(&scale);
    const MathVec2 u = { tr->v.x * scale, tr->v.y * scale };
    tr->p            = { tr->p.x + u.x, tr->p.y + u.y };
    tr->v            = { tr->v.x - u.x, tr->v.y - u.y };
    if (tr->p.x < tr->x0 || tr->p.x > tr->x1 || tr->p.y < tr->y0 || tr->p.y > tr->y1)
        return false;
    const unsigned node = tr->node, row = tr->row;
    Locate(tr);
    if (tr->node != node || tr->row != row)
        return true;
    tr->p = { tr->p.x + tr->v.x, tr->p.y + tr->v.y };
    tr->v = { 0, 0 };
    return true;
}

void TraceChunk (const TerrainRecord & terrain, const TrnChunk & chunk, const GridWalker & walker) {
    Tracer tr = { terrain, chunk, chunk.cornerX, chunk.cornerY - TRN_CHUNK_UNITS, chunk.cornerX + TRN_CHUNK_UNITS,
                  chunk.cornerY, walker.m_point,
                  { walker.m_direction.x * walker.m_remaining, walker.m_direction.y * walker.m_remaining }, 0, 0 };
    Locate(&tr);
    for (unsigned loop = 0;; ++loop) {
        // A chunk's drawn triangles are far fewer than the steps allowed.
        ASSERT(loop < 1000);
        if (!Step(&tr) || tr.v.x * tr.v.x + tr.v.y * tr.v.y < LINE_MIN_LEFT_SQ)
            return;
    }
}

// 0 when the segment misses the terrain rect.
int LineWalk (TerrainRecord * terrain, const MathVec2 & a, const MathVec2 & b) {
    const MapRect & rect = terrain->rect;
    GridWalker      walker;
    GridWalkInit(&walker, { rect.x0, rect.y0, rect.x1, rect.y1 }, terrain->chunkDims.x, terrain->chunkDims.y);
    if (!GridWalkSetRay(&walker, a, b))
        return 0;
    const MathVec2 s = walker.m_point;
    float          z = 0;
    TrnQueryAltitudeLod(terrain, { s.x, s.y, 0 }, &z);
    s_lineScratch.SetCount(0);
    s_lineScratch.Add({ s.x, s.y, z });
    do {
        const TrnCoord coord = { (uint32_t) walker.m_cell[0], (uint32_t) walker.m_cell[1] };
        if (const TrnChunk * chunk = TrnQueryChunk(terrain, coord))
            TraceChunk(*terrain, *chunk, walker);
    } while (GridWalkNext(&walker));
    return 1;
}

bool Differ (const MathVec3 & a, const MathVec3 & b) {
    return std::fabs(a.x - b.x) > LINE_COLLAPSE || std::fabs(a.y - b.y) > LINE_COLLAPSE
        || std::fabs(a.z - b.z) > LINE_COLLAPSE;
}

}  // namespace

int TrnQueryLineVertices (TerrainRecord * terrain, const MathVec2 & a, const MathVec2 & b,
                          TArray<MathVec3> * lineVertices) {
    TrnValidate(terrain);
    ASSERT(lineVertices);
    const int result = LineWalk(terrain, a, b);
    if (result) {
        const unsigned   count  = s_lineScratch.Count();
        const MathVec3 * points = s_lineScratch.Ptr();
        for (unsigned i = 0; i < count; ++i) {
            // Points within a tenth of a unit of the next one collapse into it.
            if (count < 3 || i + 1 == count || Differ(points[i], points[i + 1]))
                lineVertices->Add(points[i]);
        }
    }
    if (lineVertices->Count() < 2) {
        lineVertices->SetCount(2);
        (*lineVertices)[0] = { a.x, a.y, 0 };
        (*lineVertices)[1] = { b.x, b.y, 0 };
    }
    return result;
}

void TrnLineFreeScratch () {
    s_lineScratch.Destroy();
}
