// Writing a built path map as the path chunk's ten sub-chunks, and the build
// of every path map of a map into the tag 8 body.

#include "engine/path/build/pathbuild.h"
#include "engine/path/pathlocal.h"

#include "base/rtl/log.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/msprogress.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace IPath {
namespace {

constexpr uint32_t NO_INDEX             = 0xFFFFFFFF;
constexpr uint32_t X_INDEX_BASE         = 0;
constexpr uint32_t Y_INDEX_BASE         = 0x40000000;
constexpr uint32_t SINK_INDEX_BASE      = 0x80000000;
constexpr unsigned PORTAL_TRAPEZOID_MAX = 1024;
constexpr unsigned WRITE_RESERVE        = 128 * 1024;

enum : unsigned {
    TAG_COUNTS = 0, TAG_VERTICES = 1, TAG_TRAPEZOIDS = 2, TAG_ROOT = 3, TAG_X_NODES = 4, TAG_Y_NODES = 5,
    TAG_SINKS = 6, TAG_PORTALS = 9, TAG_REFS = 10, TAG_SEEDS = 11,
};
enum : unsigned {
    COUNT_SEEDS, COUNT_VERTICES, COUNT_TRAPEZOIDS, COUNT_X_NODES, COUNT_Y_NODES, COUNT_SINKS, COUNT_PORTALS,
    COUNT_REFS, COUNTS,
};

void PatchU32 (TArray<uint8_t> * out, unsigned pos, uint32_t value) {
    for (unsigned i = 0; i < 4; ++i)
        (*out)[pos + i] = (uint8_t)(value >> (8 * i));
}

// Writes one sub-chunk whose body body() appends.
template <class F>
void WriteTag (unsigned tag, TArray<uint8_t> * out, F body) {
    unsigned lengthPos;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, tag, 0, &lengthPos, out);
    body();
    MapChunkPatchLength(MAP_STAGE_BLOAT, lengthPos, out);
}

uint32_t TrapezoidIndex (const BuildTrapezoid * t) {
    return t ? t->outIndex : NO_INDEX;
}

uint32_t NodeIndex (const BuildNode * node) {
    return node ? node->outIndex : NO_INDEX;
}

}  // namespace

void PathProgressPush (MapProgress * progress, float cost) {
    if (progress)
        MapProgressPush(progress, cost);
}

void PathProgressPop (MapProgress * progress) {
    if (progress)
        MapProgressPop(progress);
}

// Depth first from the root, each node once: X nodes, Y nodes and sinks each
// numbered in the order the walk meets them.
void MapBuilder::NumberNodes () {
    std::vector<BuildNode *> stack = { m_root };
    while (!stack.empty()) {
        BuildNode * node = stack.back();
        stack.pop_back();
        if (node->flags & NODE_WRITTEN)
            continue;
        node->flags |= NODE_WRITTEN;
        std::vector<BuildNode *> & list = node->kind == BUILD_X_NODE   ? m_xNodes
                                        : node->kind == BUILD_Y_NODE ? m_yNodes
                                                                     : m_sinks;
        const uint32_t base = node->kind == BUILD_X_NODE ? X_INDEX_BASE
                            : node->kind == BUILD_Y_NODE ? Y_INDEX_BASE
                                                         : SINK_INDEX_BASE;
        node->outIndex = base + (uint32_t)list.size();
        list.push_back(node);
        if (node->kind == BUILD_SINK_NODE)
            continue;
        for (BuildNode * child : node->child) {
            if (child)
                stack.push_back(child);
        }
    }
}

bool MapBuilder::Write (unsigned seedCount, const Seed seeds[], TArray<uint8_t> * out) {
    out->Reserve(out->Count() + WRITE_RESERVE);
    unsigned countsPos = 0;
    WriteTag(TAG_COUNTS, out, [&] {
        countsPos = out->Count();
        for (unsigned i = 0; i < COUNTS; ++i)
            PathPutU32(out, 0);
    });
    auto count = [&](unsigned which, size_t value) { PatchU32(out, countsPos + 4 * which, (uint32_t)value); };

    WriteTag(TAG_SEEDS, out, [&] {
        for (unsigned i = 0; i < seedCount; ++i) {
            PathPutF32(out, (float)seeds[i].x);
            PathPutF32(out, (float)seeds[i].y);
        }
    });
    count(COUNT_SEEDS, seedCount);

    WriteTag(TAG_VERTICES, out, [&] {
        for (const DVec2 & v : m_vertices) {
            PathPutF32(out, (float)v.x);
            PathPutF32(out, (float)v.y);
        }
    });
    count(COUNT_VERTICES, m_vertices.size());

    uint32_t index = 0;
    for (BuildTrapezoid * t = m_head; t; t = t->next)
        t->outIndex = index++;
    bool infinite = false;
    WriteTag(TAG_TRAPEZOIDS, out, [&] {
        for (const BuildTrapezoid * t = m_head; t; t = t->next) {
            PathPutU32(out, TrapezoidIndex(t->above[0]));
            PathPutU32(out, TrapezoidIndex(t->above[1]));
            PathPutU32(out, TrapezoidIndex(t->below[0]));
            PathPutU32(out, TrapezoidIndex(t->below[1]));
            PathPutU16(out, t->portalLeft);
            PathPutU16(out, t->portalRight);
            const float y1 = (float)t->bottom.y, xL0 = (float)t->xL0, xL1 = (float)t->xL1;
            const float y0 = std::max((float)t->top.y, y1);
            const float xR0 = std::max((float)t->xR0, xL0), xR1 = std::max((float)t->xR1, xL1);
            for (float value : { y0, y1, xL0, xR0, xL1, xR1 }) {
                infinite = infinite || !std::isfinite(value);
                PathPutF32(out, value);
            }
        }
    });
    count(COUNT_TRAPEZOIDS, m_trapezoidCount);
    if (infinite) {
        LogPrintf(LOG_ERROR, "Failure: Infinite trapezoid bounds");
        m_error = true;
    }

    WriteTag(TAG_ROOT, out, [&] { out->Add((uint8_t)m_root->kind); });
    NumberNodes();

    bool missingVertex = false;
    auto vertex = [&](DVec2 p) {
        uint32_t v = NO_INDEX;
        missingVertex = !VertexIndex(p, &v) || missingVertex;
        return v;
    };
    WriteTag(TAG_X_NODES, out, [&] {
        for (const BuildNode * node : m_xNodes) {
            PathPutU32(out, vertex(node->segment.start));
            PathPutU32(out, vertex(node->segment.end));
            PathPutU32(out, NodeIndex(node->child[0]));
            PathPutU32(out, NodeIndex(node->child[1]));
        }
    });
    count(COUNT_X_NODES, m_xNodes.size());
    WriteTag(TAG_Y_NODES, out, [&] {
        for (const BuildNode * node : m_yNodes) {
            PathPutU32(out, vertex(node->point));
            PathPutU32(out, NodeIndex(node->child[0]));
            PathPutU32(out, NodeIndex(node->child[1]));
        }
    });
    count(COUNT_Y_NODES, m_yNodes.size());
    if (missingVertex) {
        LogPrintf(LOG_ERROR, "Path build: a node's point is missing from the vertex set of path map %u", m_mapIndex);
        m_error = true;
    }
    WriteTag(TAG_SINKS, out, [&] {
        for (const BuildNode * node : m_sinks)
            PathPutU32(out, TrapezoidIndex(node->trapezoid));
    });
    count(COUNT_SINKS, m_sinks.size());
    WriteTag(TAG_REFS, out, [&] {
        for (const BuildTrapezoid * t : m_refs)
            PathPutU32(out, t->outIndex);
    });
    count(COUNT_REFS, m_refs.size());

    WriteTag(TAG_PORTALS, out, [&] {
        for (const PortalEntry & entry : m_portals) {
            const PortalSide & side = entry.side[entry.side[SIDE_LEFT].count ? SIDE_LEFT : SIDE_RIGHT];
            if (side.count >= PORTAL_TRAPEZOID_MAX || side.first > 0xFFFF) {
                LogPrintf(LOG_ERROR, "Path build: portal %u of path map %u holds %u trapezoids", entry.pairId,
                          m_mapIndex, side.count);
                m_error = true;
            }
            PathPutU16(out, side.count);
            PathPutU16(out, side.first);
            PathPutU16(out, entry.otherMap);
            PathPutU16(out, entry.pairId);
            out->Add((uint8_t)entry.flags);
        }
    });
    count(COUNT_PORTALS, m_portals.size());
    return !m_error;
}

namespace {

// The run of a list sorted by path map that belongs to one path map.
template <class T>
std::pair<const T *, unsigned> Run (const TArray<T> & list, unsigned map) {
    const T * first = std::find_if(list.begin(), list.end(), [&](const T & x) { return x.map == map; });
    const T * last  = std::find_if(first, list.end(), [&](const T & x) { return x.map != map; });
    return { first, (unsigned)(last - first) };
}

bool BuildWriteMap (unsigned mapIndex, PortalSpanTable * spans, const BuildInputs & inputs, MapProgress * progress,
                    TArray<uint8_t> * out) {
    const auto [segments, segmentCount] = Run(inputs.segments, mapIndex);
    const auto [portals, portalCount]   = Run(inputs.portals, mapIndex);
    const auto [seeds, seedCount]       = Run(inputs.seeds, mapIndex);
    MapBuilder builder(mapIndex, spans);
    PathProgressPush(progress, 0.8f);
    builder.Decompose(segmentCount, segments);
    PathProgressPop(progress);
    if (builder.Failed())
        return false;
    PathProgressPush(progress, 0.1f);
    const bool cleaned = builder.CleanUp(seedCount, seeds);
    PathProgressPop(progress);
    if (!cleaned)
        return false;
    PathProgressPush(progress, 0.1f);
    builder.BuildPortals(portalCount, portals);
    PathProgressPop(progress);
    return !builder.Failed() && builder.Write(seedCount, seeds, out);
}

}  // namespace

int PathWriteMaps (unsigned planeCount, BuildInputs * inputs, MapProgress * progress, TArray<uint8_t> * out) {
    auto byMap = [](const auto & a, const auto & b) { return a.map < b.map; };
    std::stable_sort(inputs->segments.begin(), inputs->segments.end(), byMap);
    std::stable_sort(inputs->portals.begin(), inputs->portals.end(), byMap);
    std::stable_sort(inputs->seeds.begin(), inputs->seeds.end(), byMap);

    const unsigned countPos = out->Count();
    PathPutU32(out, 0);
    PortalSpanTable spans;
    unsigned        built = 0;
    bool            ok    = true;
    for (unsigned seek = 0; seek < inputs->segments.Count();) {
        const unsigned map = inputs->segments[seek].map;
        if (map != built) {
            LogPrintf(LOG_ERROR, "Path build: path map %u has no segments", built);
            ok = false;
            break;
        }
        PathProgressPush(progress, map ? 0.0f : 1.0f);
        const bool mapBuilt = BuildWriteMap(map, &spans, *inputs, progress, out);
        PathProgressPop(progress);
        if (!mapBuilt) {
            LogPrintf(LOG_ERROR, "Failed to build path map for map index %d", (int)map);
            ok = false;
            break;
        }
        ++built;
        seek += Run(inputs->segments, map).second;
    }
    PatchU32(out, countPos, built);
    if (ok && built < planeCount) {
        LogPrintf(LOG_ERROR,
                  "This map has %u pathable props but only %u pathing maps were built. This can happen when there "
                  "are props that have nothing but degenerate pathing segments. Check for props that have been "
                  "placed in ways that would invalidate their pathing.  For example a horizontal walkable plane that "
                  "has been rotated making it vertical would cause this error.Check MapEdit.log for the locations of "
                  "the degenerate pathing data.",
                  planeCount, built);
        ok = false;
    }
    return ok ? 1 : 0;
}

}  // namespace IPath
