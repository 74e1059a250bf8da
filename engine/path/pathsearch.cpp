// The route search: best-first over trapezoids, entering each at a point on
// the shared edge or portal window, then a funnel that pulls the route tight
// through the corridor found and writes a point at every portal crossing.
// Nodes come from the path object's pool and every structure is left empty,
// so steady play allocates nothing.

#include "engine/path/pathlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/event/event.h"
#include "engine/map/mapdata.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

namespace IPath {
namespace {

constexpr unsigned CORRIDOR_LIMIT     = 3000;
constexpr uint8_t  PORTAL_FLAG_CLOSED = 1 << 2;

float Clamp (float value, float lo, float hi) {
    return std::max(lo, std::min(value, hi));
}

float Length (MathVec2 a) {
    return std::sqrt(LengthSq(a));
}

MathVec2 Add (MathVec2 a, MathVec2 b, float scale) {
    return { a.x + b.x * scale, a.y + b.y * scale };
}

float RobustCross (MathVec2 a, MathVec2 b) {
    if ((a.x == 0 && a.y == 0) || (b.x == 0 && b.y == 0))
        return 0;
    float c = Cross(a, b);
    if (std::fabs(c) < 0.01f)
        return 0;
    if (std::fabs(c) >= 1)
        return c;
    float n = c / (Length(a) * Length(b));
    return std::fabs(n) < 0.01f ? 0 : c;
}

// The portal window between t's side (left or right) and n's opposite side;
// false when the two do not overlap.
bool PortalWindowEnds (const Trapezoid & t, const Trapezoid & n, bool left, MathVec2 * upper, MathVec2 * lower) {
    MathVec2 tUpper = left ? MathVec2{ t.xL0, t.y0 } : MathVec2{ t.xR0, t.y0 };
    MathVec2 tLower = left ? MathVec2{ t.xL1, t.y1 } : MathVec2{ t.xR1, t.y1 };
    MathVec2 nUpper = left ? MathVec2{ n.xR0, n.y0 } : MathVec2{ n.xL0, n.y0 };
    MathVec2 nLower = left ? MathVec2{ n.xR1, n.y1 } : MathVec2{ n.xL1, n.y1 };
    *upper          = t.y0 < n.y0 ? tUpper : nUpper;
    *lower          = t.y1 > n.y1 ? tLower : nLower;
    return lower->y <= upper->y;
}

// The usable portal of a side in a plane's portal array; null for none,
// an unpaired one (damaged data) or one into a disabled map.
const Portal * UsablePortal (const PathState & path, unsigned plane, uint16_t index) {
    const TArray<PathMap> & maps = path.staticData->map;
    if (index == NO_PORTAL || plane >= maps.Count() || index >= maps[plane].portalCount)
        return nullptr;
    const Portal & portal = maps[plane].portals[index];
    if (!portal.pair || (portal.flags & PORTAL_FLAG_CLOSED) || portal.otherMap >= maps.Count())
        return nullptr;
    if (portal.otherMap < path.mapFlags.Count() && (path.mapFlags[portal.otherMap] & MAP_FLAG_DISABLED))
        return nullptr;
    return &portal;
}

struct FunnelPoint {
    MapPoint point;
    unsigned windowMark;
};

class RouteSearch {
public:
    RouteSearch (PathState * path, float maxDist, unsigned maxCount, MapPoint out[])
        : m_path(path), m_maxDist(maxDist), m_first(out), m_next(out), m_limit(out + maxCount) {}
    ~RouteSearch ();

    // False when no route exists; count is the number of points written.
    bool Run (const MapPoint & start, const MapPoint & goal, unsigned * count);

private:
    PathNode * NodeOf (const Trapezoid * t) const;
    void       Relax (PathNode * from, const Trapezoid * n, MapPoint entry);
    void       RelaxEdge (PathNode * from, const Trapezoid * n, bool upper);
    void       RelaxPortal (PathNode * from, bool left);
    void       Build (PathNode * endNode, const MapPoint & end);
    bool       Window (PathNode * h, PathNode * next, MathVec2 * l, MathVec2 * r);
    void       Emit (const MapPoint & p);
    void       WritePoint (const MapPoint & q);
    void       Corner (const FunnelPoint & corner);
    void       LogCorridor (const MapPoint & end) const;

    PathState * m_path;
    float       m_maxDist;
    MapPoint *  m_first;
    MapPoint *  m_next;
    MapPoint *  m_limit;
    MapPoint    m_start{};
    MapPoint    m_goal{};
    // The funnel.
    MapPoint    m_apex{};
    FunnelPoint m_left{};
    FunnelPoint m_right{};
    MathVec2    m_leftVector{};
    MathVec2    m_rightVector{};
    unsigned    m_plane = 0;
    MapPoint    m_last{};
};

RouteSearch::~RouteSearch () {
    m_path->openQueue.Clear();
    for (PathNode * node : m_path->nodeList) {
        m_path->openNodes[node->entry.trapezoid->id] = nullptr;
        node->~PathNode();
        PoolFree(&m_path->nodePool, node);
    }
    m_path->nodeList.SetCount(0);
    m_path->windows.SetCount(0);
}

PathNode * RouteSearch::NodeOf (const Trapezoid * t) const {
    return t && t->id < m_path->openNodes.Count() ? m_path->openNodes[t->id] : nullptr;
}

void RouteSearch::Relax (PathNode * from, const Trapezoid * n, MapPoint entry) {
    if (n->id >= m_path->openNodes.Count())
        return;
    float g = from->g + Length(Sub({ entry.x, entry.y }, { from->entry.x, from->entry.y }));
    if (!(g < m_maxDist))
        return;
    float upper = Length(Sub({ Clamp(m_goal.x, n->xL0, n->xR0), n->y0 }, { m_goal.x, m_goal.y }));
    float lower = Length(Sub({ Clamp(m_goal.x, n->xL1, n->xR1), n->y1 }, { m_goal.x, m_goal.y }));
    float h     = std::min(upper, lower);
    if (n->y1 <= m_goal.y && m_goal.y <= n->y0)
        h -= 0.01f;
    float      priority = -(g + h);
    PathNode * node     = m_path->openNodes[n->id];
    if (node) {
        if (node->closed || node->priority > priority)
            return;
        node->link.Unlink();
    } else {
        node = new (PoolAlloc(&m_path->nodePool, sizeof(PathNode), __FILE__)) PathNode{};
        m_path->nodeList.Add(node);
        m_path->openNodes[n->id] = node;
    }
    node->g        = g;
    node->entry    = entry;
    node->parent   = from;
    node->priority = priority;
    m_path->openQueue.Insert(node);
}

void RouteSearch::RelaxEdge (PathNode * from, const Trapezoid * n, bool upper) {
    PathNode * existing = NodeOf(n);
    if (!n || (existing && existing->closed))
        return;
    const Trapezoid & t  = *from->entry.trapezoid;
    const MapPoint &  f  = from->entry;
    float             lo = upper ? std::max(t.xL0, n->xL1) : std::max(t.xL1, n->xL0);
    float             hi = std::max(lo, upper ? std::min(t.xR0, n->xR1) : std::min(t.xR1, n->xR0));
    float             y  = upper ? n->y1 : n->y0;
    float             s  = f.y != m_goal.y ? (y - f.y) / (m_goal.y - f.y) : -1;
    float x = s >= 0 ? Clamp(f.x + s * (m_goal.x - f.x), lo, hi)
                     : 0.9f * Clamp(f.x, lo, hi) + 0.1f * Clamp(m_goal.x, lo, hi);
    Relax(from, n, { x, y, f.plane, n });
}

void RouteSearch::RelaxPortal (PathNode * from, bool left) {
    const MapPoint &  f      = from->entry;
    const Trapezoid & t      = *f.trapezoid;
    const Portal *    portal = UsablePortal(*m_path, f.plane, left ? t.portalLeft : t.portalRight);
    if (!portal)
        return;
    const Portal & pair = *portal->pair;
    for (unsigned i = 0; i < pair.trapezoidCount; ++i) {
        const Trapezoid * n        = pair.trapezoids[i];
        PathNode *        existing = NodeOf(n);
        MathVec2          u, d;
        if (!n || (existing && existing->closed) || !PortalWindowEnds(t, *n, left, &u, &d))
            continue;
        MathVec2 v      = Sub(d, u);
        float    lenSq  = LengthSq(v);
        MathVec2 toGoal = Sub({ m_goal.x, m_goal.y }, { f.x, f.y });
        float    denom  = Cross(v, toGoal);
        float    s      = denom != 0 ? Cross(Sub({ f.x, f.y }, u), toGoal) / denom : -1;
        MathVec2 e      = u;  // a window shrunk to a point is entered there
        if (lenSq > 0) {
            if (s >= 0) {
                e = Add(u, v, std::min(s, 1.0f));
            } else {
                float a = Clamp(Dot(Sub({ f.x, f.y }, u), v) / lenSq, 0, 1);
                float b = Clamp(Dot(Sub({ m_goal.x, m_goal.y }, u), v) / lenSq, 0, 1);
                e       = Add(u, v, 0.9f * a + 0.1f * b);
            }
        }
        Relax(from, n, { e.x, e.y, pair.map, n });
    }
}

void RouteSearch::LogCorridor (const MapPoint & end) const {
    if (EventContextIsPlayback())
        return;
    const Map * map = MapGetCurrent();
    LogPrintf(LOG_INFO, "PathFind: map=%d (0x%x,0x%x,%d) (0x%08x,0x%08x,%d)", map ? map->id : 0, FloatBits(m_start.x),
              FloatBits(m_start.y), m_start.plane, FloatBits(end.x), FloatBits(end.y), end.plane);
}

void RouteSearch::Emit (const MapPoint & p) {
    if (p.x == m_last.x && p.y == m_last.y && p.plane == m_last.plane)
        return;
    m_last = p;
    if (m_next == m_limit)
        return;
    if (m_next != m_first && m_next[-1].x == p.x && m_next[-1].y == p.y)
        m_next[-1] = p;  // a plane change on the spot
    else
        *m_next++ = p;
}

void RouteSearch::WritePoint (const MapPoint & q) {
    MathVec2 apex = { m_apex.x, m_apex.y };
    MathVec2 ray  = Sub({ q.x, q.y }, apex);
    for (const PortalWindow & w : m_path->windows) {
        if (m_next == m_limit)
            break;
        float denom = Cross(w.vector, ray);
        float u     = LengthSq(w.vector) == 0 || denom == 0 ? 0 : Cross(Sub(apex, w.start), ray) / denom;
        MathVec2 x  = u < -0.01f ? w.start : u > 1.01f ? Add(w.start, w.vector, 1) : Add(w.start, w.vector, u);
        Emit({ x.x, x.y, w.plane, w.trapezoid });
    }
    Emit(q);
    m_path->windows.SetCount(0);
}

void RouteSearch::Corner (const FunnelPoint & corner) {
    if (m_path->windows.Count() > corner.windowMark)
        m_path->windows.SetCount(corner.windowMark);
    WritePoint(corner.point);
    m_apex        = corner.point;
    m_plane       = corner.point.plane;
    m_left        = { corner.point, 0 };
    m_right       = m_left;
    m_leftVector  = {};
    m_rightVector = {};
}

// The window from h's trapezoid into next's, left and right as seen along
// the route; false when next is no neighbour.
bool RouteSearch::Window (PathNode * h, PathNode * next, MathVec2 * l, MathVec2 * r) {
    const Trapezoid & t = *h->entry.trapezoid;
    const Trapezoid * n = next->entry.trapezoid;
    if (n == t.upperLeft || n == t.upperRight) {
        *l = { std::max(t.xL0, n->xL1), t.y0 };
        *r = { std::min(t.xR0, n->xR1), t.y0 };
        return true;
    }
    if (n == t.lowerLeft || n == t.lowerRight) {
        *l = { std::min(t.xR1, n->xR0), t.y1 };
        *r = { std::max(t.xL1, n->xL0), t.y1 };
        return true;
    }
    for (bool left : { false, true }) {
        const Portal * portal = UsablePortal(*m_path, m_plane, left ? t.portalLeft : t.portalRight);
        if (!portal)
            continue;
        const Portal & pair = *portal->pair;
        for (unsigned i = 0; i < pair.trapezoidCount; ++i) {
            MathVec2 u, d;
            if (pair.trapezoids[i] != n || !PortalWindowEnds(t, *n, left, &u, &d))
                continue;
            m_path->windows.Add({ u, Sub(d, u), portal->otherMap, n });
            m_plane = portal->otherMap;
            *l      = left ? d : u;
            *r      = left ? u : d;
            return true;
        }
    }
    return false;
}

void RouteSearch::Build (PathNode * endNode, const MapPoint & end) {
    PathNode * startNode = nullptr;
    for (PathNode *node = endNode, *toward = nullptr; node;) {
        PathNode * parent = node->parent;
        node->parent      = toward;
        toward            = node;
        startNode         = node;
        node              = parent;
    }
    m_apex  = m_start;
    m_left  = { m_start, 0 };
    m_right = m_left;
    m_plane = m_start.plane;
    m_last  = { std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 0xFFFFFFFF, nullptr };
    m_path->windows.SetCount(0);
    PathNode * h = startNode;
    for (unsigned steps = 0;; ++steps) {
        if (steps == CORRIDOR_LIMIT || !h) {
            LogCorridor(end);
            return;
        }
        MathVec2 apex = { m_apex.x, m_apex.y };
        if (h->parent && h != endNode) {
            MathVec2 l, r;
            if (!Window(h, h->parent, &l, &r)) {
                if (!EventContextIsPlayback())
                    LogPrintf(LOG_INFO, "Next pathing trapezoid not found");
                return;
            }
            const Trapezoid * n        = h->parent->entry.trapezoid;
            unsigned          mark     = m_path->windows.Count();
            MathVec2          vL       = Sub(l, apex), vR = Sub(r, apex);
            bool              newLeft  = RobustCross(vL, m_leftVector) >= 0;
            bool              newRight = RobustCross(vR, m_rightVector) <= 0;
            FunnelPoint       left     = newLeft ? FunnelPoint{ { l.x, l.y, m_plane, n }, mark } : m_left;
            FunnelPoint       right    = newRight ? FunnelPoint{ { r.x, r.y, m_plane, n }, mark } : m_right;
            MathVec2          leftV    = newLeft ? vL : m_leftVector;
            MathVec2          rightV   = newRight ? vR : m_rightVector;
            bool closed = (m_leftVector.x != 0 || m_leftVector.y != 0) && RobustCross(leftV, rightV) > 0;
            if (!closed) {
                m_left        = left;
                m_right       = right;
                m_leftVector  = leftV;
                m_rightVector = rightV;
                h             = h->parent;
                continue;
            }
            if (newLeft && newRight) {
                MathVec2 toRight = Sub({ right.point.x, right.point.y }, apex);
                MathVec2 toLeft  = Sub({ left.point.x, left.point.y }, apex);
                Corner(LengthSq(toRight) <= LengthSq(toLeft) ? m_right : m_left);
            } else {
                FunnelPoint corner = newLeft ? m_right : m_left;
                h                  = NodeOf(corner.point.trapezoid);
                Corner(corner);
            }
            continue;
        }
        MathVec2 vP = Sub({ end.x, end.y }, apex);
        if (RobustCross(vP, m_leftVector) < 0 || RobustCross(vP, m_rightVector) > 0) {
            FunnelPoint corner = RobustCross(vP, m_leftVector) < 0 ? m_left : m_right;
            h                  = NodeOf(corner.point.trapezoid);
            Corner(corner);
            continue;
        }
        WritePoint(end);
        return;
    }
}

bool RouteSearch::Run (const MapPoint & start, const MapPoint & goal, unsigned * count) {
    *count              = 0;
    const Trapezoid * s = FindBufferTrapezoid(m_path, start);
    if (!s || s->id >= m_path->openNodes.Count())
        return true;
    m_start             = { start.x, start.y, start.plane, s };
    const Trapezoid * g = PathLocatePoint(m_path, goal, &m_goal);
    if (s == g) {
        *m_next++ = m_goal;
        *count    = 1;
        return true;
    }
    PathNode * first = new (PoolAlloc(&m_path->nodePool, sizeof(PathNode), __FILE__)) PathNode{};
    first->entry     = m_start;
    m_path->nodeList.Add(first);
    m_path->openNodes[s->id] = first;
    m_path->openQueue.Insert(first);
    PathNode * best     = nullptr;
    float      bestDist = std::numeric_limits<float>::infinity();
    while (PathNode * node = m_path->openQueue.Root()) {
        node->link.Unlink();
        node->closed        = 1;
        const Trapezoid * t = node->entry.trapezoid;
        if (t == g) {
            Build(node, m_goal);
            *count = (unsigned)(m_next - m_first);
            return true;
        }
        float d = TrapezoidDistanceSq(*t, m_goal.x, m_goal.y);
        if (d < bestDist) {
            bestDist = d;
            best     = node;
        }
        RelaxEdge(node, t->upperLeft, true);
        RelaxEdge(node, t->upperRight, true);
        RelaxEdge(node, t->lowerLeft, false);
        RelaxEdge(node, t->lowerRight, false);
        RelaxPortal(node, true);
        RelaxPortal(node, false);
    }
    if (best && TrapezoidContains(*best->entry.trapezoid, m_goal.x, m_goal.y)) {
        Build(best, { m_goal.x, m_goal.y, best->entry.plane, best->entry.trapezoid });
        *count = (unsigned)(m_next - m_first);
        return true;
    }
    return false;
}

}  // namespace

void PathFindRoute (PathState * path, const MathRect & mapRect, const MapPoint & start, const MapPoint & goal,
                    float maxDist, unsigned maxCount, unsigned * pathCount, MapPoint pathArray[]) {
    ASSERT(maxCount);
    bool found;
    {
        RouteSearch search(path, maxDist, maxCount, pathArray);
        found = search.Run(start, goal, pathCount);
    }
    if (found)
        return;
    MathVec2 toward = { goal.x - start.x, goal.y - start.y };
    float    length = std::sqrt(toward.x * toward.x + toward.y * toward.y);
    if (length > 0)
        toward = { toward.x / length, toward.y / length };
    PathQueryDir(path, mapRect, start, toward, maxDist, 1, maxCount, pathCount, pathArray);
}

}  // namespace IPath

void PathQueryFind (PathData * path, const MathRect & mapRect, const MapPoint & start, const MapPoint & goal,
                    float maxDist, unsigned maxCount, unsigned * pathCount, MapPoint pathArray[]) {
    ASSERT(path);
    ASSERT(pathCount);
    ASSERT(pathArray);
    IPath::PathFindRoute(path, mapRect, start, goal, maxDist, maxCount, pathCount, pathArray);
}
