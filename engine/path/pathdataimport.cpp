// Reads the bloated path chunk into the path records. The chunk comes from
// the archive and may be damaged: every count is checked against the body
// before anything is allocated, every index before it is resolved.

#include "engine/path/pathlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/msprogress.h"

#include <cstring>

namespace IPath {
namespace {

constexpr unsigned PATH_CHUNK_STAGE         = 2;  // the map's bloated stage
constexpr uint32_t PATH_SEQUENCE_FAST_SAVE  = 0xFFFFFFFF;
constexpr unsigned TRAPEZOID_RECORD_BYTES   = 44;
constexpr unsigned X_NODE_RECORD_BYTES      = 16;
constexpr unsigned Y_NODE_RECORD_BYTES      = 12;
constexpr unsigned PORTAL_RECORD_BYTES      = 9;
constexpr unsigned OBSTACLE_CELL_BYTES      = 3;
constexpr unsigned OBSTACLE_ENTRY_BYTES     = 12;

struct Reader {
    const uint8_t * cursor;
    const uint8_t * end;

    bool Has (uint64_t bytes) const { return bytes <= (uint64_t)(end - cursor); }
    uint8_t U8 () { return *cursor++; }
    uint16_t U16 () {
        uint16_t value = (uint16_t)(cursor[0] | cursor[1] << 8);
        cursor += 2;
        return value;
    }
    uint32_t U32 () {
        uint32_t value = (uint32_t)cursor[0] | (uint32_t)cursor[1] << 8 | (uint32_t)cursor[2] << 16
                       | (uint32_t)cursor[3] << 24;
        cursor += 4;
        return value;
    }
    float F32 () {
        uint32_t bits = U32();
        float    value;
        memcpy(&value, &bits, sizeof(value));
        return value;
    }
    MathVec2 Vec2 () {
        float x = F32();
        return { x, F32() };
    }
};

// The body of the next sub-chunk, which must carry the tag and hold at
// least count records of the given size.
bool ReadBody (Reader * reader, unsigned tag, uint64_t count, unsigned recordBytes, Reader * body) {
    unsigned bytes = 0;
    if (!MapChunkReadExpect(PATH_CHUNK_STAGE, &reader->cursor, reader->end, tag, &bytes))
        return false;
    body->cursor = reader->cursor;
    body->end    = reader->cursor + bytes;
    reader->cursor += bytes;
    return body->Has(count * recordBytes);
}

bool Invalid (const char what[]) {
    LogPrintf(LOG_ERROR, "Path: invalid chunk data (%s)", what);
    return false;
}

// A portal waiting for its partner, keyed by (plane << 16 | pair id).
struct PairEntry : PropMapKey {
    explicit PairEntry (uint32_t key) : PropMapKey(key) {}
    THashLink link;
    Portal *  portal = nullptr;
};

struct Import {
    PathState *                        path;
    unsigned                           nodeId = 1;
    unsigned                           trapezoidId = 0;
    std::vector<std::unique_ptr<PairEntry>> pairEntries;
    THash<PairEntry, PropMapKey>       pairing{ &PairEntry::link };
};

bool ReadHeader (Import *, Reader * reader) {
    if (!reader->Has(12))
        return false;
    uint32_t signature = reader->U32();
    uint32_t version   = reader->U32();
    uint32_t sequence  = reader->U32();
    if (signature != PATH_SIGNATURE || version != PATH_VERSION)
        return false;
    return sequence != PATH_SEQUENCE_FAST_SAVE || Invalid("sequence");
}

bool ReadStartPoints (Import *, Reader * reader) {
    unsigned tag = 0, bytes = 0;
    const uint8_t * header = reader->cursor;
    if (!MapChunkReadHeader(PATH_CHUNK_STAGE, &header, reader->end, &tag, &bytes) || tag != 7)
        return false;
    return MapChunkSkip(PATH_CHUNK_STAGE, &reader->cursor, reader->end) != 0;
}

// The offset of count records of T after *end, which moves past them.
template <class T>
size_t Carve (size_t * end, unsigned count) {
    size_t offset = (*end + alignof(T) - 1) & ~(alignof(T) - 1);
    *end          = offset + (size_t)count * sizeof(T);
    return offset;
}

// Lays out every array of the path map in one zeroed block.
void AllocateBlock (PathMap * pathMap) {
    size_t end     = 0;
    size_t seeds   = Carve<MathVec2>(&end, pathMap->seedCount);
    size_t traps   = Carve<Trapezoid>(&end, pathMap->trapezoidCount);
    size_t xNodes  = Carve<XNode>(&end, pathMap->xNodeCount);
    size_t yNodes  = Carve<YNode>(&end, pathMap->yNodeCount);
    size_t sinks   = Carve<SinkNode>(&end, pathMap->sinkNodeCount);
    size_t refs    = Carve<Trapezoid *>(&end, pathMap->trapezoidRefCount);
    size_t portals = Carve<Portal>(&end, pathMap->portalCount);
    pathMap->block.reset(new uint8_t[end ? end : 1]());
    uint8_t * block        = pathMap->block.get();
    pathMap->seeds         = reinterpret_cast<MathVec2 *>(block + seeds);
    pathMap->trapezoids    = reinterpret_cast<Trapezoid *>(block + traps);
    pathMap->xNodes        = reinterpret_cast<XNode *>(block + xNodes);
    pathMap->yNodes        = reinterpret_cast<YNode *>(block + yNodes);
    pathMap->sinkNodes     = reinterpret_cast<SinkNode *>(block + sinks);
    pathMap->trapezoidRefs = reinterpret_cast<Trapezoid **>(block + refs);
    pathMap->portals       = reinterpret_cast<Portal *>(block + portals);
}

bool ResolveTrapezoid (const PathMap & pathMap, uint32_t index, Trapezoid ** out) {
    if (index == NONE_INDEX) {
        *out = nullptr;
        return true;
    }
    if (index >= pathMap.trapezoidCount)
        return Invalid("index < pathMap.trapezoidCount");
    *out = &pathMap.trapezoids[index];
    return true;
}

bool ResolveNode (const PathMap & pathMap, uint32_t index, QueryNode ** out) {
    *out = nullptr;
    if (index == NONE_INDEX)
        return true;
    if (index >= FIRST_SINK_NODE_INDEX) {
        if (index - FIRST_SINK_NODE_INDEX >= pathMap.sinkNodeCount)
            return Invalid("index - FIRST_SINK_NODE_INDEX < pathMap.sinkNodeCount");
        *out = &pathMap.sinkNodes[index - FIRST_SINK_NODE_INDEX];
    } else if (index >= FIRST_Y_NODE_INDEX) {
        if (index - FIRST_Y_NODE_INDEX >= pathMap.yNodeCount)
            return Invalid("index - FIRST_Y_NODE_INDEX < pathMap.yNodeCount");
        *out = &pathMap.yNodes[index - FIRST_Y_NODE_INDEX];
    } else {
        if (index - FIRST_X_NODE_INDEX >= pathMap.xNodeCount)
            return Invalid("index - FIRST_X_NODE_INDEX < pathMap.xNodeCount");
        *out = &pathMap.xNodes[index - FIRST_X_NODE_INDEX];
    }
    return true;
}

bool ReadVertex (const PathMap & pathMap, Reader * body, MathVec2 * vertex) {
    uint32_t index = body->U32();
    if (index >= pathMap.vertices.size())
        return Invalid("vertex index");
    *vertex = pathMap.vertices[index];
    return true;
}

bool PairPortal (Import * import, Portal * portal, unsigned pairId) {
    PairEntry * found = import->pairing.Find(PropMapKey((uint32_t)portal->otherMap << 16 | pairId));
    if (found) {
        if (found->portal->pair)
            return Invalid("!pairRef->portal->pair");
        found->portal->pair = portal;
        portal->pair        = found->portal;
    }
    uint32_t key  = (uint32_t)portal->map << 16 | pairId;
    auto entry    = std::make_unique<PairEntry>(key);
    entry->portal = portal;
    import->pairing.Add(entry.get(), key);
    import->pairEntries.push_back(std::move(entry));
    return true;
}

bool ReadPathMap (Import * import, unsigned plane, Reader * reader) {
    PathMap & pathMap = import->path->staticData->map[plane];
    Reader    body;
    if (!ReadBody(reader, 0, 8, 4, &body))
        return false;
    unsigned vertexCount;
    pathMap.seedCount         = body.U32();
    vertexCount               = body.U32();
    pathMap.trapezoidCount    = body.U32();
    pathMap.xNodeCount        = body.U32();
    pathMap.yNodeCount        = body.U32();
    pathMap.sinkNodeCount     = body.U32();
    pathMap.portalCount       = body.U32();
    pathMap.trapezoidRefCount = body.U32();

    // Every record takes at least its byte size in the rest of the chunk.
    uint64_t bytes = (uint64_t)pathMap.seedCount * 8 + (uint64_t)vertexCount * 8
                   + (uint64_t)pathMap.trapezoidCount * TRAPEZOID_RECORD_BYTES
                   + (uint64_t)pathMap.xNodeCount * X_NODE_RECORD_BYTES
                   + (uint64_t)pathMap.yNodeCount * Y_NODE_RECORD_BYTES
                   + (uint64_t)pathMap.sinkNodeCount * 4 + (uint64_t)pathMap.trapezoidRefCount * 4
                   + (uint64_t)pathMap.portalCount * PORTAL_RECORD_BYTES;
    if (!reader->Has(bytes))
        return false;
    AllocateBlock(&pathMap);
    pathMap.vertices.resize(vertexCount);

    if (!ReadBody(reader, 11, pathMap.seedCount, 8, &body))
        return false;
    for (unsigned i = 0; i < pathMap.seedCount; ++i)
        pathMap.seeds[i] = body.Vec2();
    if (!ReadBody(reader, 1, vertexCount, 8, &body))
        return false;
    for (MathVec2 & vertex : pathMap.vertices)
        vertex = body.Vec2();

    if (!ReadBody(reader, 2, pathMap.trapezoidCount, TRAPEZOID_RECORD_BYTES, &body))
        return false;
    for (unsigned i = 0; i < pathMap.trapezoidCount; ++i) {
        Trapezoid & trapezoid = pathMap.trapezoids[i];
        trapezoid.id          = import->trapezoidId++;
        Trapezoid ** neighbours[] = { &trapezoid.upperLeft, &trapezoid.upperRight, &trapezoid.lowerLeft,
                                      &trapezoid.lowerRight };
        for (Trapezoid ** neighbour : neighbours) {
            if (!ResolveTrapezoid(pathMap, body.U32(), neighbour))
                return false;
        }
        trapezoid.portalLeft  = body.U16();
        trapezoid.portalRight = body.U16();
        for (uint16_t portal : { trapezoid.portalLeft, trapezoid.portalRight }) {
            if (portal != NO_PORTAL && portal >= pathMap.portalCount)
                return Invalid("portal index");
        }
        trapezoid.y0  = body.F32();
        trapezoid.y1  = body.F32();
        trapezoid.xL0 = body.F32();
        trapezoid.xR0 = body.F32();
        trapezoid.xL1 = body.F32();
        trapezoid.xR1 = body.F32();
    }

    if (!ReadBody(reader, 3, 1, 1, &body))
        return false;
    uint8_t rootKind = body.U8();
    // An unknown kind takes the first X node, as kind 0 does.
    if (rootKind == Y_NODE)
        pathMap.root = pathMap.yNodeCount ? &pathMap.yNodes[0] : nullptr;
    else if (rootKind == SINK_NODE)
        pathMap.root = pathMap.sinkNodeCount ? &pathMap.sinkNodes[0] : nullptr;
    else
        pathMap.root = pathMap.xNodeCount ? &pathMap.xNodes[0] : nullptr;

    if (!ReadBody(reader, 4, pathMap.xNodeCount, X_NODE_RECORD_BYTES, &body))
        return false;
    for (unsigned i = 0; i < pathMap.xNodeCount; ++i) {
        XNode &  node = pathMap.xNodes[i];
        MathVec2 a, b;
        node.kind = X_NODE;
        node.id   = import->nodeId++;
        if (!ReadVertex(pathMap, &body, &a) || !ReadVertex(pathMap, &body, &b))
            return false;
        node.x  = a.x;
        node.y  = a.y;
        node.dx = b.x - a.x;
        node.dy = b.y - a.y;
        if (!ResolveNode(pathMap, body.U32(), &node.right) || !ResolveNode(pathMap, body.U32(), &node.left))
            return false;
    }
    if (!ReadBody(reader, 5, pathMap.yNodeCount, Y_NODE_RECORD_BYTES, &body))
        return false;
    for (unsigned i = 0; i < pathMap.yNodeCount; ++i) {
        YNode &  node = pathMap.yNodes[i];
        MathVec2 point;
        node.kind = Y_NODE;
        node.id   = import->nodeId++;
        if (!ReadVertex(pathMap, &body, &point))
            return false;
        node.x = point.x;
        node.y = point.y;
        if (!ResolveNode(pathMap, body.U32(), &node.above) || !ResolveNode(pathMap, body.U32(), &node.below))
            return false;
    }
    if (!ReadBody(reader, 6, pathMap.sinkNodeCount, 4, &body))
        return false;
    for (unsigned i = 0; i < pathMap.sinkNodeCount; ++i) {
        SinkNode & node = pathMap.sinkNodes[i];
        node.kind       = SINK_NODE;
        node.id         = import->nodeId++;
        if (!ResolveTrapezoid(pathMap, body.U32(), &node.trapezoid))
            return false;
        if (!node.trapezoid)
            return Invalid("sink without trapezoid");
    }
    if (!ReadBody(reader, 10, pathMap.trapezoidRefCount, 4, &body))
        return false;
    for (unsigned i = 0; i < pathMap.trapezoidRefCount; ++i) {
        if (!ResolveTrapezoid(pathMap, body.U32(), &pathMap.trapezoidRefs[i]))
            return false;
        if (!pathMap.trapezoidRefs[i])
            return Invalid("empty trapezoid reference");
    }

    if (!ReadBody(reader, 9, pathMap.portalCount, PORTAL_RECORD_BYTES, &body))
        return false;
    const unsigned mapCount = import->path->staticData->map.Count();
    for (unsigned i = 0; i < pathMap.portalCount; ++i) {
        Portal & portal = pathMap.portals[i];
        unsigned count  = body.U16();
        unsigned first  = body.U16();
        portal.map      = (uint16_t)plane;
        portal.otherMap = body.U16();
        unsigned pairId = body.U16();
        portal.flags    = body.U8();
        if (first + count > pathMap.trapezoidRefCount)
            return Invalid("portal references");
        if (portal.otherMap >= mapCount)
            return Invalid("portal map");
        portal.trapezoidCount = count;
        portal.trapezoids     = pathMap.trapezoidRefs + first;
        if (!PairPortal(import, &portal, pairId))
            return false;
    }
    pathMap.vertices = {};
    return true;
}

bool ReadPathMaps (Import * import, Reader * reader) {
    Reader body;
    if (!ReadBody(reader, 8, 1, 4, &body))
        return false;
    uint32_t count = body.U32();
    // Each path map takes at least its ten sub-chunk headers.
    if (!body.Has((uint64_t)count * 10 * 5))
        return false;
    StaticData * data = import->path->staticData.get();
    data->map.SetCount(count);
    for (unsigned plane = 0; plane < count; ++plane) {
        if (!ReadPathMap(import, plane, &body))
            return false;
    }
    data->trapezoidTotal = import->trapezoidId;
    import->pairing.Destroy();
    import->pairEntries.clear();
    return true;
}

bool ReadPropMaps (Import * import, Reader * reader) {
    Reader body;
    if (!ReadBody(reader, 12, 1, 2, &body))
        return false;
    StaticData * data  = import->path->staticData.get();
    unsigned     count = body.U16();
    if (count > data->map.Count())
        return Invalid("propCount <= path->staticData->map.Count()");
    if (!body.Has((uint64_t)count * 2))
        return false;
    if (data->map.Count()) {
        data->map[0].propIndex = -1;
        data->map[0].propLayer = -1;
    }
    for (unsigned plane = 0; plane < count; ++plane) {
        unsigned propIndex = body.U16();
        if (!plane)
            continue;
        PathMap & pathMap = data->map[plane];
        const PathMap & previous = data->map[plane - 1];
        pathMap.propIndex = (int32_t)propIndex;
        pathMap.propLayer = plane > 1 && previous.propIndex == (int32_t)propIndex ? previous.propLayer + 1 : 0;
        uint32_t key   = (uint32_t)propIndex << 16 | (uint32_t)pathMap.propLayer;
        auto     entry = std::make_unique<PropMapEntry>(key);
        entry->plane   = plane;
        data->propHash.Add(entry.get(), key);
        data->propEntries.push_back(std::move(entry));
    }
    return true;
}

bool ReadObstacles (Import * import, Reader * reader) {
    Reader body;
    if (!ReadBody(reader, 13, 3, 2, &body))
        return false;
    unsigned width = body.U16(), height = body.U16(), entryCount = body.U16();
    uint64_t cellCount = (uint64_t)width * height;
    if (!body.Has(cellCount * OBSTACLE_CELL_BYTES + (uint64_t)entryCount * OBSTACLE_ENTRY_BYTES))
        return false;
    ObstacleGrid & grid = import->path->staticData->obstacles;
    grid.width  = width;
    grid.height = height;
    grid.cells.SetCount((unsigned)cellCount);
    grid.entries.SetCount(entryCount);
    for (ObstacleCell & cell : grid.cells) {
        cell.count     = body.U8();
        unsigned first = body.U16();
        if (first + cell.count > entryCount)
            return Invalid("obstacle cell");
        cell.first = grid.entries.Ptr() + first;
    }
    for (ObstacleCircle & entry : grid.entries) {
        entry.x      = body.F32();
        entry.y      = body.F32();
        entry.radius = body.F32();
    }
    return true;
}

bool ReadCheck (Import * import, Reader * reader) {
    Reader body;
    if (!ReadBody(reader, 14, 5, 1, &body))
        return false;
    body.U32();
    import->path->staticData->error = body.U8() != 0;
    return true;
}

template <class T>
void SetCountCleared (TArray<T> * array, unsigned count) {
    array->SetCount(count);
    if (count)
        array->ZeroRange(0, count);
}

bool ReadEnd (Import *, Reader * reader) {
    Reader body;
    return ReadBody(reader, MAP_CHUNK_TAG_END, 0, 1, &body);
}

}  // namespace
}  // namespace IPath

using namespace IPath;

PathData * PathImport (const uint32_t guid[4], unsigned bloatDataLength, const void * bloatData,
                       MapProgress * progress) {
    ASSERT(guid);
    ASSERT(bloatData || !bloatDataLength);
    static constexpr struct {
        bool (*read)(Import *, Reader *);
        float share;
    } steps[] = {
        { ReadHeader, 0 }, { ReadStartPoints, 0 }, { ReadPathMaps, 0.9f }, { ReadPropMaps, 0.1f },
        { ReadObstacles, 0 }, { ReadCheck, 0 },  { ReadEnd, 0 },
    };
    auto path        = std::make_unique<PathState>();
    path->staticData = std::make_unique<StaticData>();
    memcpy(path->staticData->guid, guid, sizeof(path->staticData->guid));
    const uint8_t * data = static_cast<const uint8_t *>(bloatData);
    Reader reader{ data, data + bloatDataLength };
    Import import{ path.get() };
    for (const auto & step : steps) {
        if (progress)
            MapProgressPush(progress, step.share);
        bool read = step.read(&import, &reader);
        if (progress)
            MapProgressPop(progress);
        if (!read)
            return nullptr;
    }

    const StaticData & staticData = *path->staticData;
    SetCountCleared(&path->mapFlags, staticData.map.Count());
    SetCountCleared(&path->openNodes, staticData.trapezoidTotal);
    IdCacheReserve(&path->nodeCache, 512);
    SetCountCleared(&path->trapezoidBytes, staticData.trapezoidTotal);
    ASSERT(!path->perturbCounter);
    return path.release();
}
