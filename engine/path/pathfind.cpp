// Point location: the walk down a path map's query graph, and the buffer
// search for the nearest trapezoid when a point lies just off the walkable
// area. Both walk the path object's node stack, so a damaged graph with a
// cycle ends at the pop limit.

#include "engine/path/pathlocal.h"

#include "base/rtl/log.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace IPath {
namespace {

constexpr unsigned FIND_POP_LIMIT        = 50000;
constexpr unsigned BUFFER_POP_LIMIT      = 49999;
constexpr float    BUFFER_DISTANCE_SQ    = PATH_BUFFER_DISTANCE * PATH_BUFFER_DISTANCE;
constexpr float    SIDE_INSET            = 0.01f;

MathVec2 NearestOnSegment (MathVec2 a, MathVec2 b, MathVec2 p) {
    MathVec2 ab     = Sub(b, a);
    float    length = LengthSq(ab);
    if (length == 0)
        return a;
    float t = std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / length, 0.0f, 1.0f);
    return { a.x + t * ab.x, a.y + t * ab.y };
}

// A side from its upper end u to its lower end l, y kept within the side.
MathVec2 NearestOnSide (MathVec2 u, MathVec2 l, MathVec2 p) {
    MathVec2 nearest = NearestOnSegment(u, l, p);
    nearest.y        = std::clamp(nearest.y, l.y, u.y);
    return nearest;
}

MathVec2 NearestOnEdge (float xa, float xb, float y, MathVec2 p) {
    return { std::clamp(p.x, xa, std::max(xa, xb)), y };
}

const PathMap * PlaneMap (const PathState & path, unsigned plane) {
    const TArray<PathMap> & maps = path.staticData->map;
    return plane < maps.Count() ? &maps[plane] : nullptr;
}

void Push (PathState * path, const QueryNode * node) {
    path->nodeStack.Add(node);
}

const QueryNode * Pop (PathState * path) {
    const QueryNode * node = *path->nodeStack.Top();
    path->nodeStack.SetCount(path->nodeStack.Count() - 1);
    return node;
}

// Moves a point found only by the buffer search onto the trapezoid.
MathVec2 MoveOnto (const Trapezoid & t, MathVec2 p) {
    MathVec2 ul = { t.xL0, t.y0 }, ur = { t.xR0, t.y0 }, lr = { t.xR1, t.y1 }, ll = { t.xL1, t.y1 };
    MathVec2 best     = p;
    float    bestDist = std::numeric_limits<float>::infinity();
    auto     consider = [&](MathVec2 candidate) {
        float distance = LengthSq(Sub(candidate, p));
        if (distance < bestDist) {
            bestDist = distance;
            best     = candidate;
        }
    };
    consider(NearestOnEdge(ul.x, ur.x, ul.y, p));
    consider(NearestOnEdge(ll.x, lr.x, ll.y, p));
    if (ur.x - ul.x >= 2 * SIDE_INSET) {
        ul.x += SIDE_INSET;
        ur.x -= SIDE_INSET;
    }
    if (lr.x - ll.x >= 2 * SIDE_INSET) {
        ll.x += SIDE_INSET;
        lr.x -= SIDE_INSET;
    }
    consider(NearestOnSide(ur, lr, p));
    consider(NearestOnSide(ul, ll, p));
    return best;
}

}  // namespace

bool TrapezoidContains (const Trapezoid & t, float x, float y) {
    if (!(y < t.y0 && y > t.y1))
        return false;
    MathVec2 p = { x, y };
    return Cross({ t.xL1 - t.xL0, t.y1 - t.y0 }, Sub(p, { t.xL0, t.y0 })) >= 0
        && Cross({ t.xR1 - t.xR0, t.y1 - t.y0 }, Sub(p, { t.xR0, t.y0 })) <= 0;
}

float TrapezoidDistanceSq (const Trapezoid & t, float x, float y) {
    if (TrapezoidContains(t, x, y))
        return 0;
    const MathVec2 corners[] = { { t.xL0, t.y0 }, { t.xR0, t.y0 }, { t.xR1, t.y1 }, { t.xL1, t.y1 } };
    MathVec2       p         = { x, y };
    float          best      = std::numeric_limits<float>::infinity();
    for (unsigned i = 0; i < 4; ++i)
        best = std::min(best, LengthSq(Sub(NearestOnSegment(corners[i], corners[(i + 1) % 4], p), p)));
    return best;
}

const Trapezoid * FindTrapezoid (PathState * path, const MapPoint & point) {
    const PathMap * map = PlaneMap(*path, point.plane);
    if (!map)
        return nullptr;
    Push(path, map->root);
    for (unsigned pops = 1; path->nodeStack.Count(); ++pops) {
        if (pops == FIND_POP_LIMIT) {
            LogPrintf(LOG_INFO, "Path: FindTrapezoid loop count exceeded");
            path->nodeStack.SetCount(0);
            return nullptr;
        }
        const QueryNode * node = Pop(path);
        if (!node)
            continue;
        if (node->kind == SINK_NODE) {
            path->nodeStack.SetCount(0);
            return static_cast<const SinkNode *>(node)->trapezoid;
        }
        if (node->kind == Y_NODE) {
            const YNode * y = static_cast<const YNode *>(node);
            if (point.y > y->y || (point.y == y->y && point.x > y->x)) {
                Push(path, y->above);
            } else if (point.y < y->y || point.x < y->x) {
                Push(path, y->below);
            } else {
                Push(path, y->below);
                Push(path, y->above);
            }
            continue;
        }
        const XNode * x = static_cast<const XNode *>(node);
        float         c = (point.y - x->y) * x->dx - (point.x - x->x) * x->dy;
        if (c > 0) {
            Push(path, x->left);
        } else if (c < 0) {
            Push(path, x->right);
        } else {
            Push(path, x->right);
            Push(path, x->left);
        }
    }
    return nullptr;
}

const Trapezoid * FindBufferTrapezoid (PathState * path, const MapPoint & point) {
    const PathMap * map = PlaneMap(*path, point.plane);
    if (!map)
        return nullptr;
    const Trapezoid * best     = nullptr;
    float             bestDist = std::numeric_limits<float>::infinity();
    Push(path, map->root);
    for (unsigned pops = 0; path->nodeStack.Count(); ++pops) {
        if (pops == BUFFER_POP_LIMIT) {
            LogPrintf(LOG_INFO, "Path: FindBufferTrapezoid loop count exceeded");
            best = nullptr;
            break;
        }
        const QueryNode * node = Pop(path);
        if (!node || IdCacheContains(&path->nodeCache, node->id))
            continue;
        IdCacheAddArray(&path->nodeCache, 1, &node->id);
        if (node->kind == Y_NODE) {
            const YNode * y = static_cast<const YNode *>(node);
            float         d = point.y - y->y;
            if (d > PATH_BUFFER_DISTANCE) {
                Push(path, y->above);
            } else {
                Push(path, y->below);
                if (d >= -PATH_BUFFER_DISTANCE)
                    Push(path, y->above);
            }
        } else if (node->kind == X_NODE) {
            const XNode * x = static_cast<const XNode *>(node);
            float e = ((point.y - x->y) * x->dx - (point.x - x->x) * x->dy) / std::sqrt(x->dx * x->dx + x->dy * x->dy);
            if (e > PATH_BUFFER_DISTANCE) {
                Push(path, x->left);
            } else {
                Push(path, x->right);
                if (e >= -PATH_BUFFER_DISTANCE)
                    Push(path, x->left);
            }
        } else {
            const Trapezoid * t = static_cast<const SinkNode *>(node)->trapezoid;
            float             s = TrapezoidDistanceSq(*t, point.x, point.y);
            if (s == 0) {
                best = t;
                break;
            }
            if (s < bestDist && s < BUFFER_DISTANCE_SQ) {
                best     = t;
                bestDist = s;
            }
        }
    }
    path->nodeStack.SetCount(0);
    IdCacheClear(&path->nodeCache);
    return best;
}

}  // namespace IPath

using namespace IPath;

const Trapezoid * PathLocatePoint (PathData * path, const MapPoint & point, MapPoint * out) {
    ASSERT(path && out);
    const Trapezoid * found = FindTrapezoid(path, point);
    bool              moved = false;
    if (!found) {
        found = FindBufferTrapezoid(path, point);
        moved = found != nullptr;
    }
    MathVec2 at = moved ? MoveOnto(*found, { point.x, point.y }) : MathVec2{ point.x, point.y };
    *out        = { at.x, at.y, point.plane, found };
    return found;
}
