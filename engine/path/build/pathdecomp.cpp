// The trapezoidal map of one path map and its point-location graph, built by
// threading the segments in their input order, each cut first by the BSP.

#include "engine/path/build/pathbuild.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"

#include <cmath>
#include <limits>

namespace IPath {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

double SideX (const Segment * side, DVec2 point, double none) {
    if (!side)
        return none;
    if (std::fabs(side->vector.y) <= BUILD_TOLERANCE)
        return point.x;
    return PathSegmentXAtY(*side, point.y);
}

void PathTrapezoidSet (BuildTrapezoid * t, const Segment * left, const Segment * right, DVec2 top, DVec2 bottom) {
    t->left   = left;
    t->right  = right;
    t->top    = top;
    t->bottom = bottom;
    t->xL0    = SideX(left, top, -INF);
    t->xR0    = SideX(right, top, INF);
    t->xL1    = SideX(left, bottom, -INF);
    t->xR1    = SideX(right, bottom, INF);
}

bool Within (double x, double lo, double hi) {
    return (x >= lo || PathNearlyEqual(x, lo)) && (x <= hi || PathNearlyEqual(x, hi));
}

bool EdgeIsPoint (double xL, double xR) {
    return std::fabs(xL - xR) <= BUILD_TOLERANCE;
}

}  // namespace

// Points the links of a pair that led to from at to, a lone second link
// moving to the first slot and two equal links collapsing to one.
void PathRelink (BuildTrapezoid * links[2], const BuildTrapezoid * from, BuildTrapezoid * to) {
    for (unsigned i = 0; i < 2; ++i) {
        if (links[i] == from)
            links[i] = to;
    }
    if (!links[0]) {
        links[0] = links[1];
        links[1] = nullptr;
    }
    if (links[0] == links[1])
        links[1] = nullptr;
}

double PathSegmentXAtY (const Segment & s, double y) {
    if (y == s.start.y)
        return s.start.x;
    if (y == s.end.y)
        return s.end.x;
    ASSERT(s.vector.y);
    return s.start.x + (y - s.start.y) / s.vector.y * s.vector.x;
}

bool PathCrossesBottom (const Segment & s, const BuildTrapezoid & t) {
    const DVec2 b = t.bottom;
    if (PathNearlyEqual(s.start.y, s.end.y))
        return false;
    const bool fromAbove = !PathNearlyEqual(s.start.y, b.y) ? s.start.y >= b.y : s.start.x > b.x;
    const bool toBelow   = !PathNearlyEqual(s.end.y, b.y) ? s.end.y <= b.y : s.end.x < b.x;
    return fromAbove && toBelow && Within(PathSegmentXAtY(s, b.y), t.xL1, t.xR1);
}

bool PathCrossesTop (const Segment & s, const BuildTrapezoid & t) {
    const DVec2 p = t.top;
    if (PathNearlyEqual(s.start.y, s.end.y))
        return false;
    const bool fromAbove = !PathNearlyEqual(s.end.y, p.y) ? s.start.y >= p.y : s.end.x < p.x;
    const bool toBelow   = !PathNearlyEqual(s.start.y, p.y) ? s.end.y <= p.y : s.end.x > p.x;
    return fromAbove && toBelow && Within(PathSegmentXAtY(s, p.y), t.xL0, t.xR0);
}

bool PathSegmentStartsIn (const Segment & s, const BuildTrapezoid & t) {
    const DVec2 a = s.start;
    if (!(a.y < t.top.y))
        return false;
    if (!(PathNearlyEqual(a.y, t.bottom.y) ? a.x >= t.bottom.x : a.y > t.bottom.y))
        return false;
    auto side = [&](const Segment * g) {
        return (a.x - g->start.x) * g->vector.y - (a.y - g->start.y) * g->vector.x;
    };
    return (!t.left || side(t.left) <= 0) && (!t.right || side(t.right) >= 0);
}

BuildTrapezoid * MapBuilder::NewTrapezoid () {
    m_trapezoidStore.push_back({});
    BuildTrapezoid * t = &m_trapezoidStore.back();
    t->portalLeft = t->portalRight = 0xFFFF;
    t->prev                        = m_tail;
    if (m_tail)
        m_tail->next = t;
    else
        m_head = t;
    m_tail = t;
    ++m_trapezoidCount;
    return t;
}

void MapBuilder::FreeTrapezoid (BuildTrapezoid * t) {
    (t->prev ? t->prev->next : m_head) = t->next;
    (t->next ? t->next->prev : m_tail) = t->prev;
    t->prev = t->next = nullptr;
    t->sink           = nullptr;
    --m_trapezoidCount;
}

BuildNode * MapBuilder::NewNode (uint8_t kind) {
    m_nodeStore.push_back({});
    BuildNode * node = &m_nodeStore.back();
    node->kind       = kind;
    return node;
}

BuildNode * MapBuilder::NewSink (BuildTrapezoid * t) {
    BuildNode * node = NewNode(BUILD_SINK_NODE);
    node->trapezoid  = t;
    t->sink          = node;
    return node;
}

BuildTrapezoid * MapBuilder::PathLocatePointBuild (DVec2 p) const {
    const BuildNode * node = m_root;
    while (node) {
        if (node->kind == BUILD_SINK_NODE)
            return node->trapezoid;
        if (node->kind == BUILD_Y_NODE) {
            const bool above = p.y > node->point.y || (p.y == node->point.y && p.x >= node->point.x);
            node             = node->child[above ? 0 : 1];
        } else {
            const Segment & s = node->segment;
            node = node->child[(p.y - s.start.y) * s.vector.x - (p.x - s.start.x) * s.vector.y <= 0 ? 0 : 1];
        }
    }
    return nullptr;
}

void MapBuilder::PathTrapezoidSplitY (DVec2 p, BuildTrapezoid * t, BuildTrapezoid ** upperOut, BuildTrapezoid ** lowerOut) {
    BuildTrapezoid * upper = NewTrapezoid();
    BuildTrapezoid * lower = NewTrapezoid();
    PathTrapezoidSet(upper, t->left, t->right, t->top, p);
    PathTrapezoidSet(lower, t->left, t->right, p, t->bottom);
    for (unsigned side = 0; side < 2; ++side) {
        upper->portalCut[side] = lower->portalCut[side] = t->portalCut[side];
        upper->above[side]                              = t->above[side];
        lower->below[side]                              = t->below[side];
    }
    upper->below[0] = lower;
    lower->above[0] = upper;
    for (BuildTrapezoid * n : t->above) {
        if (n)
            PathRelink(n->below, t, upper);
    }
    for (BuildTrapezoid * n : t->below) {
        if (n)
            PathRelink(n->above, t, lower);
    }
    BuildNode * node = t->sink;
    FreeTrapezoid(t);
    node->kind     = BUILD_Y_NODE;
    node->point    = p;
    node->child[0] = NewSink(upper);
    node->child[1] = NewSink(lower);
    if (upperOut)
        *upperOut = upper;
    if (lowerOut)
        *lowerOut = lower;
}

namespace {

// Truncates toward zero, held within 32 bits for wild points.
int32_t SnapUnits (double value) {
    const double units = value / BUILD_TOLERANCE;
    if (!(units > -2147483648.0))
        return INT32_MIN;
    if (!(units < 2147483647.0))
        return INT32_MAX;
    return (int32_t)units;
}

uint64_t VertexKey (DVec2 p) {
    return (uint64_t)(uint32_t)SnapUnits(p.x) | (uint64_t)(uint32_t)SnapUnits(p.y) << 32;
}

}  // namespace

void MapBuilder::PathVertexSetAdd (DVec2 p) {
    const auto [it, added] = m_vertexIndex.emplace(VertexKey(p), (uint32_t)m_vertices.size());
    if (added)
        m_vertices.push_back({ (double)SnapUnits(p.x) * BUILD_TOLERANCE, (double)SnapUnits(p.y) * BUILD_TOLERANCE });
}

bool MapBuilder::VertexIndex (DVec2 p, uint32_t * index) const {
    auto found = m_vertexIndex.find(VertexKey(p));
    if (found == m_vertexIndex.end())
        return false;
    *index = found->second;
    return true;
}

void MapBuilder::Decompose (unsigned count, const Segment segments[]) {
    BuildTrapezoid * all = NewTrapezoid();
    all->above[0] = all->above[1] = all->below[0] = all->below[1] = nullptr;
    all->left = all->right = nullptr;
    all->xL0 = all->xL1 = -INF;
    all->xR0 = all->xR1 = INF;
    all->top            = { INF, INF };
    all->bottom         = { -INF, -INF };
    m_root              = NewSink(all);
    m_bsp = PathBspNew(m_mapIndex);
    for (unsigned i = 0; i < count; ++i)
        InsertSegment(segments[i]);
    PathBspFree(m_bsp);
    m_bsp = nullptr;
}

// The map's invariants hold for any segments; should the arithmetic of
// downloaded geometry break one all the same, the path map fails.
void MapBuilder::Broken (const char what[]) {
    if (!m_error)
        LogPrintf(LOG_ERROR, "Path build: broken trapezoidal map of path map %u (%s)", m_mapIndex, what);
    m_error = true;
}

void MapBuilder::InsertSegment (const Segment & segment) {
    if (m_error)
        return;
    Segment trimmed;
    PathBspSplit(m_bsp, segment, &trimmed, &m_splits);
    if (m_splits.empty())
        return;
    m_splitPoints.clear();
    for (const SplitEntry & e : m_splits) {
        const DVec2 p = { segment.start.x + e.t * segment.vector.x, segment.start.y + e.t * segment.vector.y };
        m_splitPoints.push_back(p);
        if (e.isNew)
            PathVertexSetAdd(p);
    }
    for (size_t i = 0; i + 1 < m_splitPoints.size() && !m_error; ++i) {
        const DVec2 a = m_splitPoints[i], b = m_splitPoints[i + 1];
        m_subsegments.push_back({ a, b, { b.x - a.x, b.y - a.y }, segment.map, segment.portal });
        ThreadSubsegment(&m_subsegments.back(), trimmed);
    }
}

BuildTrapezoid * MapBuilder::FindStart (const Segment & s) {
    BuildTrapezoid * t = PathLocatePointBuild({ s.start.x + 0.1 * s.vector.x, s.start.y + 0.1 * s.vector.y });
    if (!t) {
        Broken("no trapezoid at a start");
        return nullptr;
    }
    for (;;) {
        BuildTrapezoid * a0 = t->above[0], * a1 = t->above[1], * next = nullptr;
        if (a0 && !a1) {
            if (PathCrossesTop(s, *a0) || PathCrossesBottom(s, *a0) || PathSegmentStartsIn(s, *a0))
                next = a0;
        } else if (a0) {
            if (PathCrossesBottom(s, *a0))
                next = a0;
            else if (PathCrossesBottom(s, *a1))
                next = a1;
            else if (PathCrossesTop(s, *a0))
                next = a0;
            else if (PathCrossesTop(s, *a1))
                next = a1;
            else if (PathSegmentStartsIn(s, *a0))
                next = a0;
            else if (PathSegmentStartsIn(s, *a1))
                next = a1;
        }
        if (!next)
            break;
        const bool notAbove = !PathNearlyEqual(next->bottom.y, s.start.y) ? next->bottom.y <= s.start.y
                                                                           : s.start.x > next->bottom.x;
        if (!notAbove)
            break;
        t = next;
    }
    if (!(t->top == s.start)) {
        BuildTrapezoid * lower;
        PathTrapezoidSplitY(s.start, t, nullptr, &lower);
        t = lower;
    }
    return t;
}

BuildTrapezoid * MapBuilder::FindEnd (const Segment & s) {
    BuildTrapezoid * t = PathLocatePointBuild({ s.end.x - 0.1 * s.vector.x, s.end.y - 0.1 * s.vector.y });
    if (!t) {
        Broken("no trapezoid at an end");
        return nullptr;
    }
    for (;;) {
        BuildTrapezoid * b0 = t->below[0], * b1 = t->below[1], * next = nullptr;
        if (b0 && !b1) {
            if (PathCrossesTop(s, *b0) || PathCrossesBottom(s, *b0) || PathSegmentStartsIn(s, *b0))
                next = b0;
        } else if (b0) {
            if (PathCrossesTop(s, *b0))
                next = b0;
            else if (PathCrossesTop(s, *b1))
                next = b1;
            else if (PathCrossesBottom(s, *b0))
                next = b0;
            else if (PathCrossesBottom(s, *b1))
                next = b1;
            else if (PathSegmentStartsIn(s, *b0))
                next = b0;
            else if (PathSegmentStartsIn(s, *b1))
                next = b1;
        }
        if (!next)
            break;
        const bool above = !PathNearlyEqual(next->top.y, s.end.y) ? next->top.y > s.end.y : s.end.x < next->top.x;
        if (!above)
            break;
        t = next;
    }
    if (!(t->bottom == s.end)) {
        BuildTrapezoid * upper;
        PathTrapezoidSplitY(s.end, t, &upper, nullptr);
        t = upper;
    }
    return t;
}

void MapBuilder::ThreadSubsegment (const Segment * sub, const Segment & trimmed) {
    BuildTrapezoid * t = FindStart(*sub) ? FindEnd(*sub) : nullptr;
    if (!t)
        return;
    m_crossings.clear();
    for (;;) {
        m_crossings.push_back({ t, nullptr, nullptr });
        if (PathNearlyEqual(t->top.y, sub->start.y) && t->top.x >= sub->start.x)
            break;
        if (!t->above[0]) {
            Broken("trapezoid->above[0]");
            return;
        }
        t = PathCrossesBottom(trimmed, *t->above[0]) || !t->above[1] ? t->above[0] : t->above[1];
    }
    for (Crossing & c : m_crossings) {
        c.left  = NewTrapezoid();
        c.right = NewTrapezoid();
    }
    if (FillChain(sub))
        FinishChain(trimmed);
}

bool MapBuilder::FillChain (const Segment * sub) {
    const size_t n = m_crossings.size();
    for (size_t i = 0; i < n; ++i) {
        const Crossing & c = m_crossings[i];
        BuildTrapezoid * o = c.orig, * l = c.left, * r = c.right;
        PathTrapezoidSet(l, o->left, sub, o->top, o->bottom);
        PathTrapezoidSet(r, sub, o->right, o->top, o->bottom);
        l->portalCut[0] = o->portalCut[0];
        r->portalCut[1] = o->portalCut[1];
        NewSink(l);
        NewSink(r);
        if (i + 1 == n) {
            if (!FixAboveLinks(c))
                return false;
        } else {
            const Crossing & next = m_crossings[i + 1];
            if (o->above[0] == next.orig) {
                l->above[0] = next.left;
                r->above[0] = next.right;
                r->above[1] = o->above[1];
                if (o->above[1])
                    o->above[1]->below[0] = r;
            } else if (o->above[1] != next.orig) {
                Broken("orig->above[1] == next.orig");
                return false;
            } else {
                l->above[0] = o->above[0];
                l->above[1] = next.left;
                r->above[0] = next.right;
                if (o->above[0])
                    o->above[0]->below[0] = l;
            }
        }
        if (i == 0) {
            if (!FixBelowLinks(c))
                return false;
        } else {
            const Crossing & prev = m_crossings[i - 1];
            if (o->below[0] == prev.orig) {
                l->below[0] = prev.left;
                r->below[0] = prev.right;
                r->below[1] = o->below[1];
                if (o->below[1])
                    o->below[1]->above[0] = r;
            } else if (o->below[1] != prev.orig) {
                Broken("orig->below[1] == prev.orig");
                return false;
            } else {
                l->below[0] = o->below[0];
                l->below[1] = prev.left;
                r->below[0] = prev.right;
                if (o->below[0])
                    o->below[0]->above[0] = l;
            }
        }
    }
    return true;
}

namespace {

using Links = BuildTrapezoid * [2];

// The pieces' links across one edge of the crossed trapezoid o: out are the
// links across that edge, in the neighbours' links back; a piece whose edge
// there is a point gets none.
// Null, or the link that was not as it must be.
const char * FixEdgeLinks (BuildTrapezoid * o, BuildTrapezoid * l, BuildTrapezoid * r, bool lPoint, bool rPoint,
                           Links BuildTrapezoid::* out, Links BuildTrapezoid::* in) {
    BuildTrapezoid * n0 = (o->*out)[0], * n1 = (o->*out)[1];
    Links &          lOut = l->*out, & rOut = r->*out;
    lOut[0] = lOut[1] = rOut[0] = rOut[1] = nullptr;
    if (lPoint && rPoint) {
    } else if (lPoint) {
        rOut[0] = n0;
        rOut[1] = n1;
    } else if (rPoint) {
        lOut[0] = n0;
        lOut[1] = n1;
    } else {
        lOut[0] = n0;
        rOut[0] = n1 ? n1 : n0;
    }
    if (n0 && n1) {
        for (BuildTrapezoid * n : lOut) {
            if (n)
                (n->*in)[0] = l;
        }
        for (BuildTrapezoid * n : rOut) {
            if (n)
                (n->*in)[0] = r;
        }
    } else if (n0) {
        Links & back = n0->*in;
        if (!back[0])
            return "neighbour->back[0]";
        if (!back[1]) {
            if (back[0] != o)
                return "neighbour->back[0] == orig";
            back[0] = lPoint ? (rPoint ? nullptr : r) : l;
            back[1] = !lPoint && !rPoint ? r : nullptr;
        } else if (back[0] == o) {
            if (!lPoint) {
                back[0] = l;
            } else {
                back[0] = back[1];
                back[1] = nullptr;
            }
        } else if (back[1] != o) {
            return "neighbour->back[1] == orig";
        } else {
            back[1] = rPoint ? nullptr : r;
        }
    }
    return nullptr;
}

}  // namespace

bool MapBuilder::FixAboveLinks (const Crossing & c) {
    const char * broken = FixEdgeLinks(c.orig, c.left, c.right, EdgeIsPoint(c.left->xL0, c.left->xR0),
                                       EdgeIsPoint(c.right->xL0, c.right->xR0), &BuildTrapezoid::above,
                                       &BuildTrapezoid::below);
    if (broken)
        Broken(broken);
    return !broken;
}

bool MapBuilder::FixBelowLinks (const Crossing & c) {
    const char * broken = FixEdgeLinks(c.orig, c.left, c.right, EdgeIsPoint(c.left->xL1, c.left->xR1),
                                       EdgeIsPoint(c.right->xL1, c.right->xR1), &BuildTrapezoid::below,
                                       &BuildTrapezoid::above);
    if (broken)
        Broken(broken);
    return !broken;
}

void MapBuilder::Merge (BuildTrapezoid * lower, BuildTrapezoid * upper) {
    lower->above[0] = upper->above[0];
    lower->above[1] = upper->above[1];
    lower->xL0      = upper->xL0;
    lower->xR0      = upper->xR0;
    lower->top      = upper->top;
    for (BuildTrapezoid * n : lower->above) {
        if (n)
            PathRelink(n->below, upper, lower);
    }
    upper->sink->trapezoid = nullptr;
    FreeTrapezoid(upper);
}

void MapBuilder::FinishChain (const Segment & trimmed) {
    BuildTrapezoid * curL = m_crossings[0].left, * curR = m_crossings[0].right;
    for (size_t i = 0; i < m_crossings.size(); ++i) {
        BuildTrapezoid * o    = m_crossings[i].orig;
        BuildNode *      node = o->sink;
        FreeTrapezoid(o);
        node->kind     = BUILD_X_NODE;
        node->segment  = trimmed;
        node->child[0] = curL->sink;
        node->child[1] = curR->sink;
        if (i + 1 == m_crossings.size())
            break;
        BuildTrapezoid * nextL = m_crossings[i + 1].left, * nextR = m_crossings[i + 1].right;
        if (nextL->left == curL->left && nextL->right == curL->right)
            Merge(curL, nextL);
        else
            curL = nextL;
        if (nextR->left == curR->left && nextR->right == curR->right)
            Merge(curR, nextR);
        else
            curR = nextR;
    }
}

}  // namespace IPath
