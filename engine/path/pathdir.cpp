// The direction trace: a straight line across the trapezoids of the path
// maps and through their portals, stopping at the first wall or sliding
// along walls until the distance is used up. Damaged data (a portal without
// a pair, a missing neighbour, an exit edge not found) ends the trace with
// a log line instead of an assertion.

#include "engine/path/pathlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/event/event.h"
#include "engine/map/mapdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace IPath {
namespace {

enum : unsigned { EDGE_UPPER = 0, EDGE_RIGHT = 1, EDGE_LOWER = 2, EDGE_LEFT = 3, EDGES = 4, EDGE_NONE = 4 };

constexpr unsigned LOOP_LIMIT       = 500;
constexpr unsigned NEXT_LIMIT       = 20;
constexpr float    OPEN_MARGIN      = 1024.0f;
constexpr float    DIRECTION_MIN    = 0.001f;
constexpr unsigned OPPOSITE[EDGES]  = { 2, 3, 0, 1 };
constexpr unsigned NEXT_EDGE[2][EDGES] = { { 3, 0, 1, 2 }, { 1, 2, 3, 0 } };

bool s_loopWarned;

MathVec2 Normalized (MathVec2 a) {
    float length = std::sqrt(Dot(a, a));
    return length > 0 ? MathVec2{ a.x / length, a.y / length } : MathVec2{ 0, 0 };
}

unsigned CurrentMapId () {
    const Map * map = MapGetCurrent();
    return map ? map->id : 0;
}

// A wall segment met by the trace, oriented like its trapezoid's edge.
struct Barrier {
    uint32_t          side;  // 0: slide toward end, 1: toward start
    MathVec2          start;
    MathVec2          end;
    MathVec2          vector;
    unsigned          edge;
    unsigned          map;
    const Trapezoid * trapezoid;
};

class DirTrace {
public:
    DirTrace (PathState * path, const MathRect & mapRect, const MapPoint & start, MathVec2 dir, unsigned maxCount,
              MapPoint out[])
        : m_path(path), m_rect(mapRect), m_start(start), m_dirIn(dir), m_first(out), m_next(out),
          m_limit(out + maxCount) {}

    // The number of points written; 0 on failure.
    unsigned Run (MathVec2 dir, float distance, unsigned flags);

private:
    enum class Crossing { MOVED, WALL, FAILED };

    void     LogState (unsigned severity, const char * suffix);
    void     LoopWarning (unsigned limit);
    void     Write ();
    void     SetupEdges ();
    bool     Straight ();
    bool     FindExitAndMove ();
    Crossing CrossEdge (unsigned edge);
    Crossing CrossHorizontal (bool upper);
    Crossing CrossSide (bool left);
    void     MeetWall (MathVec2 start, MathVec2 end, unsigned edge);
    void     CheckOverlap (float y, float otherY);
    const Portal * OpenPortal (unsigned plane, uint16_t index) const;
    bool     Slide ();
    bool     NextBarrier (Barrier * next);
    bool     HandleEdge (Barrier * b, bool * done);

    PathState *       m_path;
    MathRect          m_rect;
    MapPoint          m_start;
    MathVec2          m_dirIn;
    MapPoint *        m_first;
    MapPoint *        m_next;
    MapPoint *        m_limit;
    Barrier           m_barrier{};
    float             m_remaining = 0;
    MathVec2          m_dir{};
    MathVec2          m_edgeStart[EDGES]{};
    MathVec2          m_edgeVector[EDGES]{};
    unsigned          m_lastExit = EDGE_NONE;
    unsigned          m_plane = 0;
    MathVec2          m_pos{};
    const Trapezoid * m_trap = nullptr;
};

void DirTrace::LogState (unsigned severity, const char * suffix) {
    if (EventContextIsPlayback())
        return;
    LogPrintf(severity, "PathDir: map=%d (0x%x,0x%x,%d) (0x%08x,0x%08x)%s", CurrentMapId(), FloatBits(m_start.x),
              FloatBits(m_start.y), m_start.plane, FloatBits(m_dirIn.x), FloatBits(m_dirIn.y), suffix);
}

void DirTrace::LoopWarning (unsigned limit) {
    if (s_loopWarned || EventContextIsPlayback())
        return;
    s_loopWarned = true;
    char suffix[32];
    snprintf(suffix, sizeof(suffix), "  value < %u", limit);
    LogState(LOG_INFO, suffix);
}

void DirTrace::Write () {
    if (m_next == m_limit)
        return;
    if (m_next != m_first) {
        MapPoint & previous = m_next[-1];
        if (previous.x == m_pos.x && previous.y == m_pos.y) {
            if (previous.plane != m_plane)
                previous = { m_pos.x, m_pos.y, m_plane, m_trap };
            return;
        }
    }
    *m_next++ = { m_pos.x, m_pos.y, m_plane, m_trap };
}

void DirTrace::SetupEdges () {
    const Trapezoid & t = *m_trap;
    m_edgeStart[EDGE_UPPER]  = { t.xL0, t.y0 };
    m_edgeVector[EDGE_UPPER] = { t.xR0 - t.xL0, 0 };
    m_edgeStart[EDGE_RIGHT]  = { t.xR0, t.y0 };
    m_edgeVector[EDGE_RIGHT] = { t.xR1 - t.xR0, t.y1 - t.y0 };
    m_edgeStart[EDGE_LOWER]  = { t.xR1, t.y1 };
    m_edgeVector[EDGE_LOWER] = { t.xL1 - t.xR1, 0 };
    m_edgeStart[EDGE_LEFT]   = { t.xL1, t.y1 };
    m_edgeVector[EDGE_LEFT]  = { t.xL0 - t.xL1, t.y0 - t.y1 };
}

bool DirTrace::FindExitAndMove () {
    const Trapezoid & t = *m_trap;
    unsigned candidates[3] = { m_dir.y > 0 ? EDGE_UPPER : EDGE_LOWER, EDGE_LEFT, EDGE_RIGHT };
    unsigned entered       = m_lastExit == EDGE_NONE ? EDGE_NONE : OPPOSITE[m_lastExit];
    float    bestT         = -std::numeric_limits<float>::infinity();
    unsigned ties = 0, tieMask = 0;
    float    edgeT[EDGES]  = {};
    float    outside       = std::numeric_limits<float>::infinity();
    unsigned nearest       = EDGE_NONE;
    for (unsigned edge : candidates) {
        if (edge == entered)
            continue;
        float denom = Cross(m_dir, m_edgeVector[edge]);
        if (denom == 0)
            continue;
        MathVec2 w   = Sub(m_edgeStart[edge], m_pos);
        float    tt  = Cross(w, m_edgeVector[edge]) / denom;
        float    u   = Cross(w, m_dir) / denom;
        edgeT[edge]  = tt;
        float beyond = u < -0.001f ? -u : u > 1.001f ? u - 1 : 0;
        if (beyond < outside) {
            outside = beyond;
            nearest = edge;
        }
        if (u < -0.001f || u > 1.001f)
            continue;
        if (tt > bestT + 0.01f) {
            bestT   = tt;
            ties    = 1;
            tieMask = 1u << edge;
        } else if (tt >= bestT - 0.01f) {
            ++ties;
            tieMask |= 1u << edge;
        }
    }
    unsigned found = EDGE_NONE;
    if (!ties) {
        found = nearest;
        if (found != EDGE_NONE)
            bestT = edgeT[found];
    } else if (ties == 1) {
        for (unsigned edge = 0; edge < EDGES; ++edge)
            if (tieMask & (1u << edge))
                found = edge;
    } else {
        // Leaving through a corner: the edge pointing most along the walk wins.
        bool     lower  = std::fabs(m_pos.y - t.y1) <= std::fabs(t.y0 - m_pos.y);
        float    cy     = lower ? t.y1 : t.y0;
        float    xa     = lower ? t.xL1 : t.xL0;
        float    xb     = lower ? t.xR1 : t.xR0;
        float    cx     = std::fabs(m_pos.x - xa) < std::fabs(xb - m_pos.x) ? xa : xb;
        float    bestDot = -std::numeric_limits<float>::infinity();
        for (unsigned edge = 0; edge < EDGES; ++edge) {
            if (!(tieMask & (1u << edge)) || edge == entered)
                continue;
            if (t.y1 == t.y0 && (edge == EDGE_LEFT || edge == EDGE_RIGHT))
                continue;
            MathVec2 s    = m_edgeStart[edge];
            MathVec2 away = Normalized(m_edgeVector[edge]);
            if (!(std::fabs(s.x - cx) <= 0.01f && std::fabs(s.y - cy) <= 0.01f))
                away = { -away.x, -away.y };
            float dot = Dot(away, m_dir);
            if (dot > bestDot) {
                bestDot = dot;
                found   = edge;
            }
        }
    }
    if (found == EDGE_NONE)
        return false;
    m_lastExit = found;

    MathVec2 exit;
    bool     clamped = false;
    if (found == EDGE_UPPER || found == EDGE_LOWER) {
        float lo = found == EDGE_UPPER ? t.xL0 : t.xL1;
        float hi = found == EDGE_UPPER ? t.xR0 : t.xR1;
        exit     = { m_pos.x + m_dir.x * bestT, found == EDGE_UPPER ? t.y0 : t.y1 };
        if (exit.x < lo || exit.x > hi) {
            exit.x  = std::clamp(exit.x, lo, std::max(lo, hi));
            clamped = true;
        }
    } else {
        exit        = { m_pos.x + m_dir.x * bestT, m_pos.y + m_dir.y * bestT };
        bool  left  = found == EDGE_LEFT;
        float upper = left ? t.xL0 : t.xR0, lowerX = left ? t.xL1 : t.xR1;
        if (exit.y > t.y0) {
            exit    = { upper, t.y0 };
            clamped = true;
        } else if (exit.y < t.y1) {
            exit    = { lowerX, t.y1 };
            clamped = true;
        }
    }
    float distance = clamped ? std::sqrt(Dot(Sub(exit, m_pos), Sub(exit, m_pos))) : std::max(bestT, 0.0f);
    if (distance > m_remaining) {
        m_pos       = { m_pos.x + m_dir.x * m_remaining, m_pos.y + m_dir.y * m_remaining };
        m_remaining = 0;
    } else {
        m_pos = exit;
        m_remaining -= distance;
    }
    return true;
}

void DirTrace::CheckOverlap (float y, float otherY) {
    if (std::fabs(y - otherY) >= 0.01f)
        LogState(LOG_INFO, "");
}

const Portal * DirTrace::OpenPortal (unsigned plane, uint16_t index) const {
    if (index == NO_PORTAL)
        return nullptr;
    const TArray<PathMap> & maps = m_path->staticData->map;
    if (plane >= maps.Count() || index >= maps[plane].portalCount)
        return nullptr;
    const Portal & portal = maps[plane].portals[index];
    // An unpaired portal (damaged data) is a wall.
    if (!portal.pair || portal.otherMap >= maps.Count())
        return nullptr;
    if (portal.otherMap < m_path->mapFlags.Count() && (m_path->mapFlags[portal.otherMap] & MAP_FLAG_DISABLED))
        return nullptr;
    return &portal;
}

void DirTrace::MeetWall (MathVec2 start, MathVec2 end, unsigned edge) {
    MathVec2 vector = Sub(end, start);
    uint32_t side   = Dot(Normalized(vector), m_dir) <= 0 ? 1 : 0;
    m_barrier       = { side, start, end, vector, edge, m_plane, m_trap };
}

DirTrace::Crossing DirTrace::CrossHorizontal (bool upper) {
    const Trapezoid & t    = *m_trap;
    const Trapezoid * a    = upper ? t.upperLeft : t.lowerLeft;
    const Trapezoid * b    = upper ? t.upperRight : t.lowerRight;
    float             y    = upper ? t.y0 : t.y1;
    float             xl   = upper ? t.xL0 : t.xL1;
    float             xr   = upper ? t.xR0 : t.xR1;
    unsigned          edge = upper ? EDGE_UPPER : EDGE_LOWER;
    auto overlap = [&](const Trapezoid * n, float * lo, float * hi) {
        CheckOverlap(y, upper ? n->y1 : n->y0);
        *lo = std::max(xl, upper ? n->xL1 : n->xL0);
        *hi = std::min(xr, upper ? n->xR1 : n->xR0);
    };
    // Walls run clockwise: left to right along the upper edge, right to left along the lower.
    auto wall = [&](float from, float to) {
        if (upper)
            MeetWall({ from, y }, { to, y }, edge);
        else
            MeetWall({ to, y }, { from, y }, edge);
        return Crossing::WALL;
    };
    auto move = [&](const Trapezoid * n) {
        m_trap = n;
        return Crossing::MOVED;
    };
    float x = m_pos.x;
    if (!a && b)  // damaged data: a lone right neighbour stands in as the only one
        a = b, b = nullptr;
    if (a && b) {
        float a1, b1, a2, b2;
        overlap(a, &a1, &b1);
        overlap(b, &a2, &b2);
        if (x < a1)
            return wall(xl, a1);
        if (x > b2)
            return wall(b2, xr);
        if (x == b1 && x == a2)
            return move(m_dir.x > 0 ? b : a);
        if (x <= b1)
            return move(a);
        if (x >= a2)
            return move(b);
        return wall(b1, a2);
    }
    if (a) {
        float lo, hi;
        overlap(a, &lo, &hi);
        if (x < lo)
            return wall(xl, lo);
        if (x > hi)
            return wall(hi, xr);
        return move(a);
    }
    return wall(xl, xr);
}

DirTrace::Crossing DirTrace::CrossSide (bool left) {
    const Trapezoid & t      = *m_trap;
    const Portal *    portal = OpenPortal(m_plane, left ? t.portalLeft : t.portalRight);
    if (portal) {
        const Portal & pair = *portal->pair;
        for (unsigned i = 0; i < pair.trapezoidCount; ++i) {
            const Trapezoid * n = pair.trapezoids[i];
            if (!n)
                continue;
            MathVec2 top  = left ? MathVec2{ n->xR0, n->y0 } : MathVec2{ n->xL0, n->y0 };
            MathVec2 side = left ? MathVec2{ n->xR1 - n->xR0, n->y1 - n->y0 } : MathVec2{ n->xL1 - n->xL0, n->y1 - n->y0 };
            float    len  = Dot(side, side);
            if (len == 0)
                continue;
            float fraction = Dot(Sub(m_pos, top), side) / len;
            if (fraction >= -0.01f && fraction <= 1.01f) {
                m_trap  = n;
                m_plane = pair.map;
                Write();
                return Crossing::MOVED;
            }
        }
    }
    if (left)
        MeetWall({ t.xL1, t.y1 }, { t.xL0, t.y0 }, EDGE_LEFT);
    else
        MeetWall({ t.xR0, t.y0 }, { t.xR1, t.y1 }, EDGE_RIGHT);
    return Crossing::WALL;
}

DirTrace::Crossing DirTrace::CrossEdge (unsigned edge) {
    switch (edge) {
        case EDGE_UPPER: return CrossHorizontal(true);
        case EDGE_LOWER: return CrossHorizontal(false);
        case EDGE_LEFT: return CrossSide(true);
        case EDGE_RIGHT: return CrossSide(false);
    }
    return Crossing::FAILED;
}

bool DirTrace::Straight () {
    m_lastExit = EDGE_NONE;
    for (unsigned crossings = 0;;) {
        if (!FindExitAndMove())
            return false;
        if (m_remaining == 0) {
            if (m_pos.x >= m_rect.x0 - OPEN_MARGIN && m_pos.x < m_rect.x1 + OPEN_MARGIN
                && m_pos.y >= m_rect.y0 - OPEN_MARGIN && m_pos.y < m_rect.y1 + OPEN_MARGIN)
                Write();
            return true;
        }
        Crossing result = CrossEdge(m_lastExit);
        if (result == Crossing::WALL) {
            Write();
            return true;
        }
        if (result == Crossing::FAILED)
            return false;
        SetupEdges();
        if (++crossings > LOOP_LIMIT) {
            LoopWarning(LOOP_LIMIT);
            return false;
        }
    }
}

bool DirTrace::HandleEdge (Barrier * b, bool * done) {
    const Trapezoid & t    = *b->trapezoid;
    bool              side = b->side != 0;
    float             x = m_pos.x, y = m_pos.y;
    auto wall = [&](MathVec2 start, MathVec2 end) {
        b->start  = start;
        b->end    = end;
        b->vector = Sub(end, start);
        *done     = true;
        return true;
    };
    auto move = [&](const Trapezoid * n, unsigned edge) {
        b->trapezoid = n;
        b->edge      = NEXT_EDGE[side][edge];
        return true;
    };
    *done = false;
    if (b->edge == EDGE_UPPER || b->edge == EDGE_LOWER) {
        bool              upper = b->edge == EDGE_UPPER;
        const Trapezoid * l     = upper ? t.upperLeft : t.lowerLeft;
        const Trapezoid * r     = upper ? t.upperRight : t.lowerRight;
        float             ey = upper ? t.y0 : t.y1, xl = upper ? t.xL0 : t.xL1, xr = upper ? t.xR0 : t.xR1;
        // Along the lower edge the walk runs right to left, so the sides swap.
        bool towardStart = upper ? side : !side;
        auto seg = [&](float from, float to) {
            return upper ? wall({ from, ey }, { to, ey }) : wall({ to, ey }, { from, ey });
        };
        auto overlap = [&](const Trapezoid * n, float * lo, float * hi) {
            *lo = std::max(xl, upper ? n->xL1 : n->xL0);
            *hi = std::min(xr, upper ? n->xR1 : n->xR0);
        };
        if (!l && r)
            l = r, r = nullptr;
        if (!l)
            return seg(xl, xr);
        float a1, b1;
        overlap(l, &a1, &b1);
        if (a1 > x || (a1 == x && towardStart && xl < a1))
            return seg(xl, a1);
        if (!r) {
            if (b1 < x || (b1 == x && !towardStart && b1 < xr))
                return seg(b1, xr);
            return move(l, b->edge);
        }
        float a2, b2;
        overlap(r, &a2, &b2);
        if (b2 < x || (b2 == x && !towardStart && b2 < xr))
            return seg(b2, xr);
        if (x < b1 || (x == b1 && towardStart))
            return move(l, b->edge);
        if (a2 >= x && (a2 != x || towardStart))
            return seg(b1, a2);
        return move(r, b->edge);
    }
    bool     left  = b->edge == EDGE_LEFT;
    MathVec2 upper = left ? MathVec2{ t.xL0, t.y0 } : MathVec2{ t.xR0, t.y0 };
    MathVec2 lower = left ? MathVec2{ t.xL1, t.y1 } : MathVec2{ t.xR1, t.y1 };
    auto near = [&](MathVec2 c) { return std::fabs(c.x - x) <= 0.01f && std::fabs(c.y - y) <= 0.01f; };
    if (!near(upper) && !near(lower)) {
        b->edge = NEXT_EDGE[side][b->edge];
        return true;
    }
    const Portal * portal = OpenPortal(b->map, left ? t.portalLeft : t.portalRight);
    if (portal) {
        // Side 1 on the left and side 0 on the right walk down the portal.
        bool              down  = left ? side : !side;
        const Trapezoid * level = nullptr;
        const Portal &    pair  = *portal->pair;
        for (unsigned i = 0; i < pair.trapezoidCount; ++i) {
            const Trapezoid * n = pair.trapezoids[i];
            if (!n)
                continue;
            if (n->y1 < y || (down && n->y1 <= y)) {
                level = n;
                break;
            }
            if (n->y1 == y && !level)
                level = n;
        }
        if (level) {
            b->trapezoid = level;
            b->map       = pair.map;
            return true;
        }
    }
    return left ? wall(lower, upper) : wall(upper, lower);
}

bool DirTrace::NextBarrier (Barrier * next) {
    *next               = m_barrier;
    const Trapezoid & t = *next->trapezoid;
    bool              side = next->side != 0;
    switch (next->edge) {
        case EDGE_UPPER: next->edge = side ? EDGE_LEFT : EDGE_RIGHT; break;
        case EDGE_LOWER: next->edge = side ? EDGE_RIGHT : EDGE_LEFT; break;
        case EDGE_RIGHT:
            next->edge = side ? (!t.upperLeft && t.xL0 == t.xR0 ? EDGE_LEFT : EDGE_UPPER)
                              : (!t.lowerLeft && t.xL1 == t.xR1 ? EDGE_LEFT : EDGE_LOWER);
            break;
        case EDGE_LEFT:
            next->edge = side ? (!t.lowerLeft && t.xL1 == t.xR1 ? EDGE_RIGHT : EDGE_LOWER)
                              : (!t.upperLeft && t.xL0 == t.xR0 ? EDGE_RIGHT : EDGE_UPPER);
            break;
        default: return false;
    }
    for (unsigned runs = 0; runs <= NEXT_LIMIT; ++runs) {
        bool done;
        if (!HandleEdge(next, &done))
            return false;
        if (done)
            return true;
    }
    LoopWarning(NEXT_LIMIT);
    return false;
}

bool DirTrace::Slide () {
    for (unsigned steps = 0;;) {
        Barrier & b      = m_barrier;
        MathVec2  target = b.side ? b.start : b.end;
        MathVec2  toward = Sub(target, m_pos);
        if (b.edge == EDGE_UPPER || b.edge == EDGE_LOWER)
            toward.y = 0;
        float length = std::sqrt(Dot(toward, toward));
        if (length <= m_remaining) {
            m_pos = { m_pos.x + toward.x, m_pos.y + toward.y };
            m_remaining -= length;
        } else {
            MathVec2 unit = Normalized(toward);
            m_pos         = { m_pos.x + unit.x * m_remaining, m_pos.y + unit.y * m_remaining };
            m_remaining   = 0;
        }
        if (m_remaining == 0) {
            Write();
            return true;
        }
        Barrier next;
        if (!NextBarrier(&next))
            return false;
        for (unsigned empty = 0; Dot(next.vector, next.vector) == 0;) {
            if (!next.trapezoid) {
                Write();
                m_remaining = 0;
                return true;
            }
            m_barrier = next;
            if (!NextBarrier(&next))
                return false;
            if (++empty > LOOP_LIMIT) {
                LoopWarning(LOOP_LIMIT);
                return false;
            }
        }
        if (Dot(next.vector, next.vector) >= 0.0001f) {
            MathVec2 w        = Normalized(next.vector);
            bool     open     = Cross(w, m_dir) < 0;
            bool     turnBack = !open && (b.side ? -Dot(m_dir, w) : Dot(m_dir, w)) < 0;
            if (open || turnBack || next.map != b.map) {
                m_plane = next.map;
                m_trap  = next.trapezoid;
                Write();
                if (turnBack)
                    m_remaining = 0;
                else
                    SetupEdges();
                return true;
            }
        }
        if (Cross(b.vector, next.vector) != 0) {
            m_plane = next.map;
            m_trap  = next.trapezoid;
            Write();
        }
        m_barrier = next;
        if (++steps > LOOP_LIMIT) {
            LoopWarning(LOOP_LIMIT);
            return false;
        }
    }
}

unsigned DirTrace::Run (MathVec2 dir, float distance, unsigned flags) {
    if (std::fabs(dir.y) < DIRECTION_MIN)
        dir = { dir.x > 0 ? 0.99999899f : -0.99999899f, DIRECTION_MIN };
    else if (std::fabs(dir.x) < DIRECTION_MIN)
        dir = { DIRECTION_MIN, dir.y > 0 ? 0.99999899f : -0.99999899f };
    m_dir = dir;
    MapPoint located;
    m_trap = PathLocatePoint(m_path, m_start, &located);
    if (!m_trap)
        return 0;
    m_pos       = { located.x, located.y };
    m_plane     = m_start.plane;
    m_remaining = distance;
    SetupEdges();
    if (!Straight())
        return 0;
    if (flags)
        return (unsigned)(m_next - m_first);
    const Trapezoid * startedAt = nullptr;
    for (unsigned repeats = 0; m_remaining != 0; ++repeats) {
        if (m_trap == startedAt)
            break;
        startedAt = m_trap;
        if (!Slide())
            return 0;
        if (m_remaining == 0)
            break;
        if (repeats == LOOP_LIMIT) {
            LoopWarning(LOOP_LIMIT);
            return 0;
        }
        if (!Straight())
            return 0;
    }
    return (unsigned)(m_next - m_first);
}

}  // namespace
}  // namespace IPath

void PathQueryDir (PathData * path, const MathRect & mapRect, const MapPoint & start, const MathVec2 & dir,
                   float distance, unsigned flags, unsigned maxCount, unsigned * pathCount, MapPoint pathArray[]) {
    ASSERT(path && pathCount && (pathArray || !maxCount));
    IPath::DirTrace trace(path, mapRect, start, dir, maxCount, pathArray);
    *pathCount = trace.Run(dir, distance, flags);
}
