// The ground's walkable area: triangles over the height field classed by
// slope, flooded from the start points, their boundary traced into outlines,
// simplified and cut into segments in a fixed shuffled order.

#include "engine/path/build/pathbuild.h"

#include "base/rtl/log.h"
#include "base/rtl/random.h"
#include "engine/gr/grmatrix.h"
#include "engine/services/gridwalk.h"

#include <algorithm>
#include <cmath>
#include <list>

namespace IPath {
namespace {

constexpr uint32_t OUTLINE_MARKER      = 0x40;
constexpr float    BLOCKED_HEIGHT      = 40.0f;
constexpr double   MERGE_DIST_SQ_MAX   = 18496.0;  // 136 units
constexpr double   MERGE_DIST_SUM_MAX  = 300.0;
constexpr unsigned MERGE_FAILURES_MAX  = 7;
constexpr unsigned TRACE_COORD_LIMIT   = 0xFFFF;

struct SlopeLimits {
    float flat, steep, blocked;
};

const SlopeLimits s_limits[2] = {
    { 0.2617994f, 0.5235988f, 0.6108653f },
    { 0.17453294f, 0.69813174f, 0.7853982f },
};

struct OutlineVertex {
    float    x, y;
    uint32_t flags;
};

struct TraceEdge {
    int      x0, y0, x1, y1;
    unsigned kind;
    unsigned triangle;
};

// The tracer's candidates by edge kind (see the table of edge kinds in
// TraceEdgeOf): offsets count triangle records, a of them per row.
const int      s_offsetA[6][6] = { { 0, 0, 0, -1, -1, -1 }, { 0, 0, 0, 1, 1, 1 }, { 0, -1, -1, -1, 0, 0 },
                                   { 0, 1, 1, 1, 0, 0 }, { 0, 0, -1, -1, -1, 0 }, { 0, 0, 1, 1, 1, 0 } };
const int      s_offset1[6][6] = { { 0, 1, 2, 3, 2, 1 }, { 0, -1, -2, -3, -2, -1 }, { 0, 1, 0, -1, -2, -1 },
                                   { 0, -1, 0, 1, 2, 1 }, { 0, 1, 2, 1, 0, -1 }, { 0, -1, -2, -1, 0, 1 } };
const unsigned s_nextKind[6][5] = { { 5, 3, 0, 4, 2 }, { 4, 2, 1, 5, 3 }, { 0, 4, 2, 1, 5 },
                                    { 1, 5, 3, 0, 4 }, { 3, 0, 4, 2, 1 }, { 2, 1, 5, 3, 0 } };
const int      s_dx[6][5] = { { -1, 0, 1, 1, 0 }, { 1, 0, -1, -1, 0 }, { 1, 1, 0, -1, -1 },
                              { -1, -1, 0, 1, 1 }, { 0, 1, 1, 0, -1 }, { 0, -1, -1, 0, 1 } };
const int      s_dy[6][5] = { { 1, 1, 0, -1, -1 }, { -1, -1, 0, 1, 1 }, { 0, -1, -1, 0, 1 },
                              { 0, 1, 1, 0, -1 }, { 1, 0, -1, -1, 0 }, { -1, 0, 1, 1, 0 } };

uint64_t EdgeKey (int x0, int y0, int x1, int y1) {
    return (uint64_t)(uint16_t)x0 | (uint64_t)(uint16_t)y0 << 16 | (uint64_t)(uint16_t)x1 << 32
         | (uint64_t)(uint16_t)y1 << 48;
}

// Boundary edges in the order they were found, and by their ends.
class EdgeTable {
public:
    void Add (const TraceEdge & edge) {
        m_order.push_back(edge);
        m_byKey[EdgeKey(edge.x0, edge.y0, edge.x1, edge.y1)] = std::prev(m_order.end());
    }
    bool Empty () const { return m_order.empty(); }
    TraceEdge TakeFirst () {
        TraceEdge edge = m_order.front();
        m_byKey.erase(EdgeKey(edge.x0, edge.y0, edge.x1, edge.y1));
        m_order.pop_front();
        return edge;
    }
    bool Take (const TraceEdge & edge) {
        auto found = m_byKey.find(EdgeKey(edge.x0, edge.y0, edge.x1, edge.y1));
        if (found == m_byKey.end())
            return false;
        m_order.erase(found->second);
        m_byKey.erase(found);
        return true;
    }

private:
    std::list<TraceEdge>                                         m_order;
    std::unordered_map<uint64_t, std::list<TraceEdge>::iterator> m_byKey;
};

class Flood {
public:
    Flood (const FloodInput & input, FloodGrid * grid) : m_in(input), m_grid(*grid) {}

    bool Run (TArray<Segment> * out);

private:
    FloodTriangle & Tri (unsigned col, unsigned row, unsigned which) {
        return m_grid.triangles[(row * m_grid.cols + col) * 2 + which];
    }
    float Height (unsigned col, unsigned row) const { return m_in.heights[row * m_in.width + col]; }
    MathVec3 Corner (unsigned col, unsigned row) const {
        return { m_grid.rect.x0 + FLOOD_TILE * (float)col, m_grid.rect.y1 - FLOOD_TILE * (float)row,
                 Height(col - 1, row - 1) };
    }
    void Classify ();
    void ClassifyTriangle (FloodTriangle * tri, const MathVec3 & a, const MathVec3 & b, const MathVec3 & c);
    void MarkTile (int col, int row);
    void MarkLines ();
    void MarkStarts ();
    void BlockBorder ();
    bool FloodFrom (MathVec2 start);
    void BuildEdgeTable (EdgeTable * table);
    bool Trace (EdgeTable * table, std::vector<OutlineVertex> * outline);
    bool CrossesLine (const OutlineVertex & a, const OutlineVertex & b);
    void Simplify (std::vector<OutlineVertex> * outline);
    bool AppendSegments (const std::vector<OutlineVertex> & outlines, TArray<Segment> * out);

    const FloodInput & m_in;
    FloodGrid &        m_grid;
    SlopeLimits        m_limits = {};
    unsigned           m_rowRecords = 0;
};

void Flood::ClassifyTriangle (FloodTriangle * tri, const MathVec3 & a, const MathVec3 & b, const MathVec3 & c) {
    const MathPlane plane = GrPlaneFromPoints(a, b, c);
    // The approximate normal may come out a little longer than 1.
    tri->angle = (float)std::acos(std::clamp((double)-plane.z, -1.0, 1.0));
    if ((m_in.mapFlags & 1) && a.z >= 0)
        tri->flags = FLOOD_WALKABLE;
    else if ((a.z > BLOCKED_HEIGHT && b.z > BLOCKED_HEIGHT && c.z > BLOCKED_HEIGHT) || tri->angle > m_limits.blocked)
        tri->flags = FLOOD_BLOCKED;
    else if (tri->angle > m_limits.steep)
        tri->flags = FLOOD_STEEP;
    else
        tri->flags = FLOOD_WALKABLE;
}

void Flood::Classify () {
    const unsigned w = m_in.width, h = m_in.height;
    for (unsigned row = 1; row < h; ++row) {
        for (unsigned col = 1; col < w; ++col) {
            const MathVec3 a = Corner(col, row), b = Corner(col + 1, row);
            const MathVec3 c = Corner(col, row + 1), d = Corner(col + 1, row + 1);
            ClassifyTriangle(&Tri(col, row, 0), a, b, c);
            ClassifyTriangle(&Tri(col, row, 1), b, d, c);
        }
        for (unsigned which = 0; which < 2; ++which)
            Tri(w, row, which) = Tri(w - 1, row, which);
    }
    for (unsigned col = 0; col < m_grid.cols; ++col) {
        for (unsigned which = 0; which < 2; ++which)
            Tri(col, h, which) = Tri(col, h - 1, which);
    }
}

void Flood::MarkTile (int col, int row) {
    for (int r = std::max(row - 2, 0); r <= std::min(row + 2, (int)m_grid.rows - 1); ++r) {
        for (int c = std::max(col - 2, 0); c <= std::min(col + 2, (int)m_grid.cols - 1); ++c) {
            Tri(c, r, 0).flags |= FLOOD_NEAR_LINE;
            Tri(c, r, 1).flags |= FLOOD_NEAR_LINE;
        }
    }
    Tri(col, row, 0).flags = FLOOD_LINE | FLOOD_NEAR_LINE;
    Tri(col, row, 1).flags = FLOOD_LINE | FLOOD_NEAR_LINE;
}

void Flood::MarkLines () {
    GridWalker walker;
    GridWalkInit(&walker, m_grid.rect, m_grid.cols, m_grid.rows);
    for (unsigned i = 0; i + 1 < m_in.lineCount; i += 2) {
        const MathVec2 p = { m_in.lines[i].x, m_in.lines[i].y }, q = { m_in.lines[i + 1].x, m_in.lines[i + 1].y };
        if (!GridWalkSetRay(&walker, p, q))
            continue;
        do {
            MarkTile(walker.m_cell[0], walker.m_cell[1]);
        } while (GridWalkNext(&walker));
    }
}

void Flood::MarkStarts () {
    for (unsigned i = 0; i < m_in.startCount; ++i) {
        const float col = std::floor((m_in.starts[i].x - m_grid.rect.x0) / FLOOD_TILE);
        const float row = std::floor((m_grid.rect.y1 - m_in.starts[i].y) / FLOOD_TILE);
        MarkTile((int)std::clamp(col, 0.0f, (float)m_grid.cols - 1), (int)std::clamp(row, 0.0f, (float)m_grid.rows - 1));
    }
}

void Flood::BlockBorder () {
    const FloodTriangle blocked = { 1.5707964f, FLOOD_BLOCKED };
    for (unsigned row = 0; row < m_grid.rows; ++row) {
        for (unsigned col = 0; col < m_grid.cols; ++col) {
            if (row && col && row + 1 < m_grid.rows && col + 1 < m_grid.cols)
                continue;
            Tri(col, row, 0) = blocked;
            Tri(col, row, 1) = blocked;
        }
    }
}

// False when the start lies off the grid.
bool Flood::FloodFrom (MathVec2 start) {
    const float colF = (start.x - m_grid.rect.x0) / FLOOD_TILE;
    const float rowF = (m_grid.rect.y1 - start.y) / FLOOD_TILE;
    if (!(colF >= 0 && rowF >= 0 && colF < (float)m_grid.cols && rowF < (float)m_grid.rows))
        return false;
    const float    col   = std::floor(colF), row = std::floor(rowF);
    const unsigned which = (colF - col) + (rowF - row) > 1 ? 1 : 0;
    const unsigned first = ((unsigned)row * m_grid.cols + (unsigned)col) * 2 + which;
    std::vector<FloodTriangle> & tris = m_grid.triangles;
    if ((tris[first].flags & FLOOD_CLASS_MASK) == FLOOD_BLOCKED)
        return true;
    std::deque<unsigned> queue = { first };
    while (!queue.empty()) {
        const unsigned index = queue.front();
        queue.pop_front();
        FloodTriangle & tri = tris[index];
        if (tri.flags & FLOOD_REACHED)
            continue;
        tri.flags |= FLOOD_REACHED;
        // The border ring is blocked, so the neighbours of a reached
        // triangle lie inside the grid.
        const unsigned neighbours[3] = { index - 1, index + 1,
                                         index & 1 ? index + m_rowRecords - 1 : index - m_rowRecords + 1 };
        for (unsigned next : neighbours) {
            const FloodTriangle & n = tris[next];
            const uint32_t        kind = n.flags & FLOOD_CLASS_MASK;
            if (kind == FLOOD_BLOCKED || (n.flags & FLOOD_REACHED))
                continue;
            if (kind == FLOOD_STEEP && !(std::fabs(n.angle - tri.angle) < m_limits.flat))
                continue;
            queue.push_back(next);
        }
    }
    return true;
}

// Kinds: 0 upper, 2 left, 5 diagonal edge of a triangle 0; 1 lower, 3 right,
// 4 diagonal edge of a triangle 1; each runs with the reached side on its
// right.
void Flood::BuildEdgeTable (EdgeTable * table) {
    const std::vector<FloodTriangle> & tris = m_grid.triangles;
    auto unreached = [&](unsigned index) { return !(tris[index].flags & FLOOD_REACHED); };
    for (int row = 1; row + 1 < (int)m_grid.rows; ++row) {
        for (int col = 1; col + 1 < (int)m_grid.cols; ++col) {
            const unsigned t0 = ((unsigned)row * m_grid.cols + (unsigned)col) * 2, t1 = t0 + 1;
            if (!unreached(t0)) {
                if (unreached(t0 - m_rowRecords + 1))
                    table->Add({ col, row, col + 1, row, 0, t0 });
                if (unreached(t0 - 1))
                    table->Add({ col, row + 1, col, row, 2, t0 });
                if (unreached(t1))
                    table->Add({ col + 1, row, col, row + 1, 5, t0 });
            }
            if (!unreached(t1)) {
                if (unreached(t1 + m_rowRecords - 1))
                    table->Add({ col + 1, row + 1, col, row + 1, 1, t1 });
                if (unreached(t1 + 1))
                    table->Add({ col + 1, row, col + 1, row + 1, 3, t1 });
                if (unreached(t0))
                    table->Add({ col, row + 1, col + 1, row, 4, t1 });
            }
        }
    }
}

// One closed outline in world units; false (logged) when the edges do not
// join up.
bool Flood::Trace (EdgeTable * table, std::vector<OutlineVertex> * outline) {
    const std::vector<FloodTriangle> & tris  = m_grid.triangles;
    const TraceEdge                    first = table->TakeFirst();
    auto vertex = [&](int x, int y, unsigned triangle) {
        outline->push_back({ m_grid.rect.x0 + FLOOD_TILE * (float)x, m_grid.rect.y1 - FLOOD_TILE * (float)y,
                             tris[triangle].flags });
    };
    outline->clear();
    vertex(first.x0, first.y0, first.triangle);
    TraceEdge current = first;
    const int a       = (int)m_rowRecords;
    for (;;) {
        vertex(current.x1, current.y1, current.triangle);
        const unsigned k    = current.kind;
        bool           next = false;
        for (unsigned i = 0; i < 5 && !next; ++i) {
            const int test = (int)current.triangle + s_offsetA[k][i + 1] * a + s_offset1[k][i + 1];
            if (test < 0 || test >= (int)tris.size() || (tris[test].flags & FLOOD_REACHED))
                continue;
            current = { current.x1, current.y1, current.x1 + s_dx[k][i], current.y1 + s_dy[k][i], s_nextKind[k][i],
                        (unsigned)((int)current.triangle + s_offsetA[k][i] * a + s_offset1[k][i]) };
            next = true;
        }
        if (!next) {
            LogPrintf(LOG_ERROR, "Path build: No adjacent edge at (%d, %d)", current.x1, current.y1);
            return false;
        }
        if (current.x0 == first.x0 && current.y0 == first.y0 && current.x1 == first.x1 && current.y1 == first.y1)
            return true;
        if (!table->Take(current)) {
            LogPrintf(LOG_ERROR, "Path build: boundary edge at (%d, %d) missing from the table", current.x0,
                      current.y0);
            return false;
        }
    }
}

bool Flood::CrossesLine (const OutlineVertex & a, const OutlineVertex & b) {
    GridWalker walker;
    GridWalkInit(&walker, m_grid.rect, m_grid.cols, m_grid.rows);
    if (!GridWalkSetRay(&walker, { a.x, a.y }, { b.x, b.y }))
        return false;
    do {
        const unsigned col = (unsigned)walker.m_cell[0], row = (unsigned)walker.m_cell[1];
        if ((Tri(col, row, 0).flags | Tri(col, row, 1).flags) & FLOOD_LINE)
            return true;
    } while (GridWalkNext(&walker));
    return false;
}

double DistSqToSegment (const OutlineVertex & a, const OutlineVertex & b, const OutlineVertex & v) {
    const double dx = (double)b.x - a.x, dy = (double)b.y - a.y;
    const double px = (double)v.x - a.x, py = (double)v.y - a.y;
    const double lengthSq = dx * dx + dy * dy;
    double       t        = lengthSq > 0 ? (px * dx + py * dy) / lengthSq : 0;
    t                     = std::clamp(t, 0.0, 1.0);
    const double ex = px - t * dx, ey = py - t * dy;
    return ex * ex + ey * ey;
}

bool SamePoint (const OutlineVertex & a, const OutlineVertex & b) {
    return a.x == b.x && a.y == b.y;
}

void Flood::Simplify (std::vector<OutlineVertex> * outline) {
    const std::vector<OutlineVertex> in = *outline;
    outline->clear();
    const size_t n = in.size();
    if (n < 3)
        return;
    std::vector<OutlineVertex> & out = *outline;
    out.push_back(in[0]);
    for (size_t anchor = 0; anchor + 1 < n;) {
        const OutlineVertex & a        = in[anchor];
        size_t                end      = anchor + 1;
        unsigned              failures = 0;
        for (size_t f = anchor + 2; f < n && failures < MERGE_FAILURES_MAX; ++f) {
            const OutlineVertex & b = in[f];
            bool   accepted = true, nearLine = false;
            double sum = 0;
            for (size_t v = anchor + 1; v < f && accepted; ++v) {
                const double cross = ((double)b.x - a.x) * ((double)in[v].y - a.y)
                                   - ((double)b.y - a.y) * ((double)in[v].x - a.x);
                const double distSq = DistSqToSegment(a, b, in[v]);
                sum += distSq;
                accepted = cross >= 0 && distSq <= MERGE_DIST_SQ_MAX && sum <= MERGE_DIST_SUM_MAX;
                nearLine = nearLine || (in[v].flags & FLOOD_NEAR_LINE);
            }
            if (accepted && nearLine)
                accepted = !CrossesLine(a, b);
            if (accepted) {
                end      = f;
                failures = 0;
            } else {
                ++failures;
            }
        }
        const OutlineVertex & e = in[end];
        if (!SamePoint(e, out.back())) {
            const size_t m = out.size();
            if (m >= 2) {
                const OutlineVertex & p = out[m - 2], & l = out[m - 1];
                const double cross = ((double)l.x - p.x) * ((double)e.y - p.y) - ((double)l.y - p.y) * ((double)e.x - p.x);
                if (cross == 0)
                    out.pop_back();
            }
            out.push_back(e);
        }
        anchor = end;
    }
    // Spikes: an acute corner moves onto the projection along its longer side.
    if (out.size() > 3) {
        for (size_t j = 1; j + 1 < out.size(); ++j) {
            const OutlineVertex & p = out[j - 1];
            const OutlineVertex & q = j + 2 == out.size() ? out[0] : out[j + 1];
            OutlineVertex &       v = out[j];
            const float px = p.x - v.x, py = p.y - v.y, qx = q.x - v.x, qy = q.y - v.y;
            const float g = px * qx + py * qy;
            if (!(g > 0))
                continue;
            const float pp = px * px + py * py, qq = qx * qx + qy * qy;
            const float c2 = g * g / (pp * qq);
            if (c2 > 0.75f || (c2 > 0.49999997f && (pp <= 18496.0f || qq <= 18496.0f))) {
                const float s = qq < pp ? g / pp : g / qq;
                v.x           = (float)MathRoundInt(v.x + s * (qq < pp ? px : qx));
                v.y           = (float)MathRoundInt(v.y + s * (qq < pp ? py : qy));
            }
        }
    }
    std::vector<OutlineVertex> kept;
    for (const OutlineVertex & v : out) {
        if (kept.empty() || !SamePoint(v, kept.back()))
            kept.push_back(v);
    }
    out = kept.size() > 3 ? kept : std::vector<OutlineVertex>();
}

void OrderDownward (Segment * s, DVec2 a, DVec2 b) {
    const bool aFirst = a.y > b.y || (a.y == b.y && a.x > b.x);
    s->start          = aFirst ? a : b;
    s->end            = aFirst ? b : a;
    s->vector         = { s->end.x - s->start.x, s->end.y - s->start.y };
}

bool Flood::AppendSegments (const std::vector<OutlineVertex> & outlines, TArray<Segment> * out) {
    for (size_t i = 0; i + 1 < outlines.size(); ++i) {
        const OutlineVertex & a = outlines[i], & b = outlines[i + 1];
        if ((a.flags & OUTLINE_MARKER) || (b.flags & OUTLINE_MARKER))
            continue;
        Segment s;
        OrderDownward(&s, { a.x, a.y }, { b.x, b.y });
        s.map    = 0;
        s.portal = NO_SEGMENT_PORTAL;
        if (s.vector.x == 0 && s.vector.y == 0) {
            LogPrintf(LOG_ERROR, "Path build: degenerate boundary segment at (%g, %g)", s.start.x, s.start.y);
            return false;
        }
        out->Add(s);
    }
    return true;
}

bool Flood::Run (TArray<Segment> * out) {
    const unsigned w = m_in.width, h = m_in.height;
    if (w < 2 || h < 2 || w + 2 > TRACE_COORD_LIMIT || h + 2 > TRACE_COORD_LIMIT) {
        LogPrintf(LOG_ERROR, "Path build: height field of %ux%u cannot be flooded", w, h);
        return false;
    }
    m_limits      = s_limits[m_in.slopeProfile >= 2 ? 1 : 0];
    m_grid.cols   = w + 2;
    m_grid.rows   = h + 2;
    m_rowRecords  = 2 * m_grid.cols;
    m_grid.rect   = { m_in.corner.x - FLOOD_TILE, m_in.corner.y + FLOOD_TILE - FLOOD_TILE * (float)m_grid.rows,
                      m_in.corner.x - FLOOD_TILE + FLOOD_TILE * (float)m_grid.cols, m_in.corner.y + FLOOD_TILE };
    m_grid.triangles.assign((size_t)m_grid.cols * m_grid.rows * 2, FloodTriangle{ 0, 0 });
    Classify();
    MarkLines();
    MarkStarts();
    BlockBorder();

    const unsigned firstNew = out->Count();
    for (unsigned i = 0; i < m_in.startCount; ++i) {
        FloodFrom(m_in.starts[i]);
        EdgeTable table;
        BuildEdgeTable(&table);
        std::vector<OutlineVertex> outlines, outline;
        while (!table.Empty()) {
            if (!Trace(&table, &outline))
                return false;
            Simplify(&outline);
            if (outline.empty())
                continue;
            outlines.insert(outlines.end(), outline.begin(), outline.end());
            outlines.push_back({ 0, 0, OUTLINE_MARKER });
        }
        if (!AppendSegments(outlines, out))
            return false;
    }

    const unsigned n = out->Count() - firstNew;
    Segment *      s = out->Ptr() + firstNew;
    RandParkMiller rand;
    RandParkMillerSeed(&rand, 0);
    for (unsigned i = n; i-- > 0;)
        std::swap(s[i], s[RandParkMillerNext(&rand) % n]);
    return true;
}

}  // namespace

bool PathFlood (const FloodInput & input, TArray<Segment> * out, FloodGrid * grid) {
    FloodGrid local;
    Flood     flood(input, grid ? grid : &local);
    return flood.Run(out);
}

void PathAddVertexSegment (const PropCollisionPoint & vertex, const PropCollisionPoint & next, unsigned portalBase,
                           TArray<Segment> * segments, TArray<PortalRecord> * portals) {
    const DVec2 a = { vertex.x, vertex.y }, b = { next.x, next.y };
    Segment     s;
    OrderDownward(&s, a, b);
    if (s.vector.x == 0 && s.vector.y == 0) {
        LogPrintf(LOG_DEBUG, "Degenerate pathing segment at (%g, %g)", s.start.x, s.start.y);
        return;
    }
    s.map    = (uint16_t)vertex.layer;
    s.portal = NO_SEGMENT_PORTAL;
    if (vertex.flags & PROP_POINT_PORTAL) {
        s.portal            = (int16_t)(portals->Count() - portalBase);
        const bool reversed = s.start == b;
        uint8_t    flags    = 0;
        if (vertex.flags & 0x08)
            flags |= reversed ? 2 : 1;
        if (vertex.flags & 0x10)
            flags |= reversed ? 1 : 2;
        portals->Add({ (uint16_t)vertex.layer, vertex.portalLayer, vertex.portal, flags });
    }
    segments->Add(s);
}

}  // namespace IPath
