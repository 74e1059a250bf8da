// Zone polygons: each gets a small BSP of its edges, which answers point,
// disc and segment tests, and a grid of 2-bit coverage values over the
// 192-unit cells its bounds touch (0 outside, 1 on the border, 3 inside).
//
// Polygons run clockwise with x east and y north, so the inside of an edge
// is its right: a positive side value.

#include "engine/map/zones/zonelocal.h"

#include "base/rtl/error.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float ZONE_SPLIT_MIN = 0.0001f;
constexpr float ZONE_SPLIT_MAX = 0.9999f;

struct Segment {
    MathVec2 origin;
    MathVec2 dir;
};

struct WorkItem {
    int32_t node;
    Segment segment;
};

float Side (const ZoneBspNode & node, const MathVec2 & p) {
    return (p.x - node.originX) * node.dirY - (p.y - node.originY) * node.dirX;
}

int32_t AddNode (Zones * zones, const Segment & s) {
    return (int32_t) zones->nodes.Add({ s.origin.x, s.origin.y, s.dir.x, s.dir.y, -1, -1 });
}

// A part of a segment lands at a child: a new node at a leaf, else more work.
void Place (Zones * zones, int32_t node, bool inside, const Segment & part, TArray<WorkItem> * stack) {
    int32_t & child = inside ? zones->nodes[node].inside : zones->nodes[node].outside;
    if (child >= 0) {
        stack->Add({ child, part });
        return;
    }
    const int32_t added = AddNode(zones, part);
    (inside ? zones->nodes[node].inside : zones->nodes[node].outside) = added;
}

void Insert (Zones * zones, int32_t root, const Segment & segment, TArray<WorkItem> * stack) {
    stack->Add({ root, segment });
    while (stack->Count()) {
        WorkItem item = stack->Pop();
        for (;;) {
            const ZoneBspNode node = zones->nodes[item.node];
            const Segment &   s    = item.segment;
            float             t = 0, u = 0;
            if (MathIntersectLines2(s.origin, s.dir, { node.originX, node.originY }, { node.dirX, node.dirY }, &t, &u)
                && t > ZONE_SPLIT_MIN && t < ZONE_SPLIT_MAX) {
                const MathVec2 cut   = { s.origin.x + s.dir.x * t, s.origin.y + s.dir.y * t };
                const Segment  first = { s.origin, { cut.x - s.origin.x, cut.y - s.origin.y } };
                const Segment  rest  = { cut, { s.origin.x + s.dir.x - cut.x, s.origin.y + s.dir.y - cut.y } };
                const bool     firstInside = !(Side(node, s.origin) < 0);
                Place(zones, item.node, firstInside, first, stack);
                Place(zones, item.node, !firstInside, rest, stack);
                break;
            }
            const MathVec2 mid    = { s.origin.x + s.dir.x * 0.5f, s.origin.y + s.dir.y * 0.5f };
            const bool     inside = Side(node, mid) > 0;
            const int32_t  child  = inside ? node.inside : node.outside;
            if (child < 0) {
                const int32_t added = AddNode(zones, s);
                (inside ? zones->nodes[item.node].inside : zones->nodes[item.node].outside) = added;
                break;
            }
            item.node = child;
        }
    }
}

// The edges in a shuffled order that keeps the tree shallow; the closing
// edge comes last.
int32_t BuildBsp (Zones * zones, const IZones::Zone & zone) {
    ASSERT(zone.vertexCount > 2);
    const MathVec2 * v = zones->vertices.Ptr() + zone.firstVertex;
    const unsigned   n = zone.vertexCount;
    TArray<Segment>  edges(n);
    for (unsigned i = 0; i + 1 < n; ++i)
        edges.Add({ v[i], { v[i + 1].x - v[i].x, v[i + 1].y - v[i].y } });
    RandParkMiller rand;
    RandParkMillerSeed(&rand, 0);
    for (unsigned i = 0; i + 1 < n; ++i)
        std::swap(edges[i], edges[RandParkMillerNext(&rand) % (n - 1)]);
    edges.Add({ v[n - 1], { v[0].x - v[n - 1].x, v[0].y - v[n - 1].y } });
    const int32_t    root = AddNode(zones, edges[0]);
    TArray<WorkItem> stack(16);
    for (unsigned i = 1; i < n; ++i)
        Insert(zones, root, edges[i], &stack);
    return root;
}

// Whether some part of the segment lies inside, and whether all of it does.
void ClassifySegment (const Zones * zones, int32_t root, const Segment & segment, bool * someInside,
                      bool * allInside) {
    *someInside = false;
    *allInside  = true;
    TArray<WorkItem> stack(16);
    stack.Add({ root, segment });
    while (stack.Count()) {
        const WorkItem item = stack.Pop();
        int32_t        at   = item.node;
        const Segment  s    = item.segment;
        for (;;) {
            const ZoneBspNode & node = zones->nodes[at];
            const MathVec2      end  = { s.origin.x + s.dir.x, s.origin.y + s.dir.y };
            const float         a    = Side(node, s.origin);
            const float         b    = Side(node, end);
            if ((a < 0 && b > 0) || (a > 0 && b < 0)) {
                const float    t   = a / (a - b);
                const MathVec2 cut = { s.origin.x + s.dir.x * t, s.origin.y + s.dir.y * t };
                const Segment  parts[2] = { { s.origin, { cut.x - s.origin.x, cut.y - s.origin.y } },
                                            { cut, { end.x - cut.x, end.y - cut.y } } };
                for (unsigned i = 0; i < 2; ++i) {
                    const bool    inside = (i ? b : a) > 0;
                    const int32_t child  = inside ? node.inside : node.outside;
                    if (child >= 0)
                        stack.Add({ child, parts[i] });
                    else if (inside)
                        *someInside = true;
                    else
                        *allInside = false;
                }
                break;
            }
            const bool    inside = a > 0;
            const int32_t child  = inside ? node.inside : node.outside;
            if (child < 0) {
                if (inside)
                    *someInside = true;
                else
                    *allInside = false;
                break;
            }
            at = child;
        }
    }
}

double CoverageCell (float value, bool up) {
    const float cell = value / ZONE_COVERAGE_SIZE;
    return up ? std::ceil((double) cell) : std::floor((double) cell);
}

void SetCoverage (Zones * zones, const IZones::Zone & zone, int32_t x, int32_t y, unsigned value) {
    const ZoneCoverageRect & r     = zone.coverageRect;
    const uint32_t           index = (uint32_t) ((y - r.cy0) * (r.cx1 - r.cx0) + (x - r.cx0));
    zones->coverage[zone.coverageOffset + index / 4] |= (uint8_t) (value << (6 - 2 * (index & 3)));
}

// A polygon off the map, or over more cells than the largest terrain has,
// covers no cell.
void Rasterize (Zones * zones, IZones::Zone * zone) {
    ASSERT(zone->vertexCount);
    const MathVec2 * v    = zones->vertices.Ptr() + zone->firstVertex;
    MathRect         rect = { v[0].x, v[0].y, v[0].x, v[0].y };
    for (unsigned i = 1; i < zone->vertexCount; ++i) {
        rect = { std::min(rect.x0, v[i].x), std::min(rect.y0, v[i].y), std::max(rect.x1, v[i].x),
                 std::max(rect.y1, v[i].y) };
    }
    const MathRect & map = zones->map.rect;
    rect = { std::max(rect.x0, map.x0), std::max(rect.y0, map.y0), std::min(rect.x1, map.x1),
             std::min(rect.y1, map.y1) };
    zone->coverageOffset = zones->coverage.Count();
    zone->coverageRect   = {};
    if (!(rect.x0 <= rect.x1 && rect.y0 <= rect.y1))
        return;
    const double cx0 = CoverageCell(rect.x0, false), cy0 = CoverageCell(rect.y0, false);
    const double cx1 = cx0 + 4 * std::ceil((CoverageCell(rect.x1, true) - cx0) / 4);
    const double cy1 = CoverageCell(rect.y1, true);
    if ((cx1 - cx0) * (cy1 - cy0) > ZONE_COVERAGE_CELL_LIMIT || std::fabs(cx0) > ZONE_COVERAGE_CELL_LIMIT
        || std::fabs(cy0) > ZONE_COVERAGE_CELL_LIMIT)
        return;
    ZoneCoverageRect & c = zone->coverageRect;
    c = { (int32_t) cx0, (int32_t) cy0, (int32_t) cx1, (int32_t) cy1 };
    const unsigned bytes = (unsigned) ((c.cx1 - c.cx0) * (c.cy1 - c.cy0) / 4);
    zones->coverage.SetCount(zone->coverageOffset + bytes);
    zones->coverage.ZeroRange(zone->coverageOffset, bytes);
    const float s = ZONE_COVERAGE_SIZE;
    for (int32_t y = c.cy0; y < c.cy1; ++y) {
        for (int32_t x = c.cx0; x < c.cx1; ++x) {
            const float   X = s * (float) x, Y = s * (float) y;
            const Segment edges[4] = { { { X, Y }, { s, 0 } }, { { X, Y + s }, { s, 0 } },
                                       { { X, Y + s }, { 0, -s } }, { { X + s, Y + s }, { 0, -s } } };
            bool     allEdgesInside = true;
            unsigned value          = 0;
            for (const Segment & edge : edges) {
                bool some = false, all = false;
                ClassifySegment(zones, zone->bspRoot, edge, &some, &all);
                if (some && !all) {
                    value = 1;
                    break;
                }
                allEdgesInside = allEdgesInside && all;
            }
            if (!value)
                value = allEdgesInside ? 3 : ZoneBspPointInside(zones, zone, { X, Y }) ? 1 : 0;
            if (value)
                SetCoverage(zones, *zone, x, y, value);
        }
    }
}

bool IsFinite (unsigned count, const MathVec2 vertices[]) {
    for (unsigned i = 0; i < count; ++i) {
        if (!std::isfinite(vertices[i].x) || !std::isfinite(vertices[i].y))
            return false;
    }
    return true;
}

} // namespace

IZones::Zone * ZoneAdd (Zones * zones, uint32_t defId, unsigned vertexCount, const MathVec2 vertices[],
                        uint32_t seed, float altitude, const uint32_t * storedOffset,
                        const ZoneCoverageRect * storedRect) {
    ASSERT(vertexCount > 2 && vertices);
    IZones::Zone * zone = new IZones::Zone;
    zone->seed          = seed;
    zone->altitude      = altitude;
    zone->vertexCount   = vertexCount;
    zone->firstVertex   = zones->vertices.Count();
    for (unsigned i = 0; i < vertexCount; ++i)
        zones->vertices.Add(vertices[i]);
    const bool finite = IsFinite(vertexCount, vertices);
    zone->bspRoot     = finite ? BuildBsp(zones, *zone) : -1;
    if (storedOffset) {
        zone->coverageOffset = *storedOffset;
        zone->coverageRect   = *storedRect;
    } else if (finite) {
        Rasterize(zones, zone);
    } else {
        zone->coverageOffset = zones->coverage.Count();
    }
    if (defId && defId < zones->m_defArray.Count() && zones->m_defArray[defId]) {
        zone->def = zones->m_defArray[defId];
        ZoneDefAddRef(zone->def);
    }
    zones->zones.Add(zone);
    if (zones->partition.IsCreated() && finite) {
        MathRect bounds = { vertices[0].x, vertices[0].y, vertices[0].x, vertices[0].y };
        for (unsigned i = 1; i < vertexCount; ++i) {
            bounds = { std::min(bounds.x0, vertices[i].x), std::min(bounds.y0, vertices[i].y),
                       std::max(bounds.x1, vertices[i].x), std::max(bounds.y1, vertices[i].y) };
        }
        PartitionUpdateRect(&zones->partition, zone, bounds);
    }
    return zone;
}

void ZonesReleaseAll (Zones * zones) {
    for (IZones::Zone * zone : zones->zones) {
        if (zone->def)
            ZoneDefRelease(zone->def);
        if (zones->partition.IsCreated())
            PartitionRemove(&zones->partition, zone);
        delete zone;
    }
    zones->zones.SetCount(0);
    ZoneDefFreeUnused(zones);
}

int ZoneBspPointInside (const Zones * zones, const IZones::Zone * zone, const MathVec2 & point) {
    int32_t at = zone->bspRoot;
    if (at < 0)
        return 0;
    for (;;) {
        const ZoneBspNode & node   = zones->nodes[at];
        const bool          inside = Side(node, point) > 0;
        const int32_t       child  = inside ? node.inside : node.outside;
        if (child < 0)
            return inside ? 1 : 0;
        at = child;
    }
}

int ZoneDiscInZone (const Zones * zones, const IZones::Zone * zone, const MathVec2 & centre, float radius) {
    if (zone->bspRoot < 0)
        return 0;
    TArray<int32_t> stack(16);
    stack.Add(zone->bspRoot);
    const float r2 = radius * radius;
    while (stack.Count()) {
        int32_t at = stack.Pop();
        for (;;) {
            const ZoneBspNode & node  = zones->nodes[at];
            const float         side  = Side(node, centre);
            const float         len2  = node.dirX * node.dirX + node.dirY * node.dirY;
            if (side * side < r2 * len2) {
                if (node.inside < 0 || node.outside < 0)
                    return 0;
                stack.Add(node.inside);
                stack.Add(node.outside);
                break;
            }
            const bool    inside = side > 0;
            const int32_t child  = inside ? node.inside : node.outside;
            if (child < 0) {
                if (!inside)
                    return 0;
                break;
            }
            at = child;
        }
    }
    return 1;
}

unsigned ZoneCoverageValue (const Zones * zones, const IZones::Zone * zone, int32_t x, int32_t y) {
    const ZoneCoverageRect & r     = zone->coverageRect;
    const uint32_t           index = (uint32_t) ((y - r.cy0) * (r.cx1 - r.cx0) + (x - r.cx0));
    return zones->coverage[zone->coverageOffset + index / 4] >> (6 - 2 * (index & 3)) & 3;
}
