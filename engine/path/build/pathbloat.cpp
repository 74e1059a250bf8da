// The path chunk's bloat: the stripped chunk (start points and the server's
// checksum) becomes the bloated one, the path maps built from the map's own
// terrain, collision and props and the obstacle grid from its zones.

#include "engine/path/build/pathbuild.h"
#include "engine/path/pathlocal.h"

#include "base/rtl/crc.h"
#include "base/rtl/log.h"
#include "engine/map/collision/collapi.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/zones/zones.h"
#include "engine/terrain/terrain.h"

#include <cmath>
#include <cstring>

namespace IPath {
namespace {

constexpr unsigned STRIP_HEADER_BYTES = 9;
constexpr float    SEED_LIMIT         = 131071.0f;
constexpr unsigned OBSTACLE_MIN_LEVEL = 2;

enum : unsigned { TAG_START_POINTS = 7, TAG_MAPS = 8, TAG_PROP_MAPS = 12, TAG_OBSTACLES = 13, TAG_CHECK = 14 };

constexpr uint32_t VERTEX_SEED       = 0x01;
constexpr uint32_t VERTEX_CHAIN_END  = 0x02;

struct Cursor {
    const uint8_t * pos;
    const uint8_t * end;

    bool Has (size_t bytes) const { return bytes <= (size_t)(end - pos); }
    uint32_t Get (unsigned bytes) {
        uint32_t value = 0;
        for (unsigned i = 0; i < bytes; ++i)
            value |= (uint32_t)pos[i] << (8 * i);
        pos += bytes;
        return value;
    }
};

void Put (TArray<uint8_t> * out, uint32_t value, unsigned bytes) {
    for (unsigned i = 0; i < bytes; ++i)
        out->Add((uint8_t)(value >> (8 * i)));
}

bool Finite (float x, float y) {
    return std::isfinite(x) && std::isfinite(y);
}

// Points from the map file that are no numbers are left out, logged.
void PathVerticesToSegments (const TArray<PropCollisionPoint> & vertices, BuildInputs * inputs) {
    unsigned base = 0;
    for (unsigned i = 0; i < vertices.Count(); ++i) {
        const PropCollisionPoint & v = vertices[i];
        if (!i || v.layer != vertices[i - 1].layer)
            base = inputs->portals.Count();
        const bool last = (v.flags & VERTEX_CHAIN_END) || i + 1 == vertices.Count();
        if (!Finite(v.x, v.y) || (!(v.flags & VERTEX_SEED) && !last && !Finite(vertices[i + 1].x, vertices[i + 1].y))) {
            LogPrintf(LOG_ERROR, "Path build: path vertex %u of path map %u is no point", i, v.layer);
            continue;
        }
        if (v.flags & VERTEX_SEED)
            inputs->seeds.Add({ v.x, v.y, (uint16_t)v.layer });
        else if (!last)
            PathAddVertexSegment(v, vertices[i + 1], base, &inputs->segments, &inputs->portals);
    }
}

}  // namespace

bool PathBuildMaps (unsigned slopeProfile, const MathRect & rect, uint32_t flags, unsigned startCount,
                    const MathVec2 starts[], TerrainRecord * terrain, const Props * props, const Collision * collision,
                    BuildInputs * inputs) {
    TrnCoord      dims;
    TArray<float> heights(1024);
    TrnCopyHeightField(terrain, &dims, &heights);
    TArray<PropCollisionPoint> vertices(10);
    TArray<PropPortalPoint>    points(32), lines(32);
    CollisionGetSegments(collision, &vertices, &points);
    PropsGetCollisionPoints(props, &vertices, &points);
    for (unsigned i = 0; i + 1 < points.Count(); i += 2) {
        if (Finite(points[i].x, points[i].y) && Finite(points[i + 1].x, points[i + 1].y)) {
            lines.Add(points[i]);
            lines.Add(points[i + 1]);
        }
    }
    for (unsigned i = 0; i < startCount; ++i) {
        const MathVec2 & p = starts[i];
        if (!(p.x < SEED_LIMIT && p.x > -SEED_LIMIT && p.y < SEED_LIMIT && p.y > -SEED_LIMIT)) {
            LogPrintf(LOG_ERROR, "Path build: start point (%g, %g) lies off the map", p.x, p.y);
            return false;
        }
    }

    const FloodInput flood = { slopeProfile, dims.x, dims.y, heights.Ptr(), { rect.x0, rect.y1 }, flags,
                               startCount, starts, lines.Count(), lines.Ptr() };
    if (!PathFlood(flood, &inputs->segments))
        return false;
    if (!inputs->segments.Count()) {
        LogPrintf(LOG_ERROR, "Path build: the ground has no walkable boundary");
        return false;
    }
    for (unsigned i = 0; i < startCount; ++i) {
        const MathVec2 & p = starts[i];
        inputs->seeds.Add({ (double)(MathRoundInt(p.x) / 4 * 4), (double)(MathRoundInt(p.y) / 4 * 4), 0 });
    }
    PathVerticesToSegments(vertices, inputs);
    unsigned         planes = 0;
    const uint16_t * list   = PropsGetPathData(props, &planes);
    for (unsigned i = 0; i < planes; ++i)
        inputs->planeProps.Add(list[i]);
    return true;
}

namespace {

bool BloatMaps (unsigned slopeProfile, const MathRect & rect, uint32_t flags, const TArray<MathVec2> & starts,
                TerrainRecord * terrain, const Props * props, const Collision * collision, MapProgress * progress,
                TArray<uint8_t> * out, uint32_t * checksum) {
    BuildInputs inputs;
    PathProgressPush(progress, 0.2f);
    const bool prepared = PathBuildMaps(slopeProfile, rect, flags, starts.Count(), starts.Ptr(), terrain, props,
                                        collision, &inputs);
    PathProgressPop(progress);
    if (!prepared)
        return false;
    unsigned lengthPos;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, TAG_MAPS, 0, &lengthPos, out);
    PathProgressPush(progress, 0.8f);
    const int written = PathWriteMaps(inputs.planeProps.Count(), &inputs, progress, out);
    PathProgressPop(progress);
    if (!written)
        return false;
    MapChunkPatchLength(MAP_STAGE_BLOAT, lengthPos, out);
    *checksum ^= CrcCompute(0, out->Ptr() + lengthPos + 4, out->Count() - lengthPos - 4);

    MapChunkWriteHeader(MAP_STAGE_BLOAT, TAG_PROP_MAPS, 2 + 2 * inputs.planeProps.Count(), nullptr, out);
    Put(out, inputs.planeProps.Count(), 2);
    for (uint16_t prop : inputs.planeProps)
        Put(out, prop, 2);
    return true;
}

bool BloatObstacles (const MathRect & rect, Zones * zones, TArray<uint8_t> * out, uint32_t * checksum) {
    TArray<ZonePlacement> placements(64);
    if (zones)
        ZonesGetPlacements(zones, OBSTACLE_MIN_LEVEL, true, &placements);
    std::vector<ObstaclePlacement> obstacles;
    for (const ZonePlacement & p : placements)
        obstacles.push_back({ p.position.x, p.position.y, p.radius });
    ObstacleGrid grid;
    if (!ObstacleGridBuild(rect, (unsigned)obstacles.size(), obstacles.data(), &grid))
        return false;
    unsigned lengthPos;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, TAG_OBSTACLES, 0, &lengthPos, out);
    if (!ObstacleGridWrite(grid, out))
        return false;
    MapChunkPatchLength(MAP_STAGE_BLOAT, lengthPos, out);
    *checksum ^= CrcCompute(0, out->Ptr() + lengthPos + 4, out->Count() - lengthPos - 4);
    return true;
}

}  // namespace

}  // namespace IPath

using namespace IPath;

int PathBloat (unsigned slopeProfile, const MathRect & mapRect, uint32_t flags, unsigned stripDataLength,
               const void * stripData, TerrainRecord * terrain, const Props * props, Zones * zones,
               const Collision * collision, MapProgress * progress, TArray<uint8_t> * buffer) {
    Cursor in = { (const uint8_t *)stripData, (const uint8_t *)stripData + stripDataLength };
    if (!in.Has(STRIP_HEADER_BYTES) || in.Get(4) != PATH_SIGNATURE || in.Get(1) != PATH_VERSION)
        return 0;
    Put(buffer, PATH_SIGNATURE, 4);
    Put(buffer, PATH_VERSION, 4);
    Put(buffer, in.Get(4), 4);

    if (!MapChunkReadExpect(MAP_STAGE_STRIP, &in.pos, in.end, TAG_START_POINTS, nullptr) || !in.Has(2))
        return 0;
    const unsigned count = in.Get(2);
    if (!in.Has(8 * (size_t)count))
        return 0;
    TArray<MathVec2> starts(4);
    MapChunkWriteHeader(MAP_STAGE_BLOAT, TAG_START_POINTS, 2 + 8 * count, nullptr, buffer);
    Put(buffer, count, 2);
    for (unsigned i = 0; i < 2 * count; ++i) {
        const uint32_t bits = in.Get(4);
        Put(buffer, bits, 4);
        float value;
        memcpy(&value, &bits, sizeof(value));
        if (i & 1)
            starts.Top()->y = value;
        else
            starts.Add({ value, 0 });
    }

    uint32_t checksum = 0;
    if (!BloatMaps(slopeProfile, mapRect, flags, starts, terrain, props, collision, progress, buffer, &checksum)
        || !BloatObstacles(mapRect, zones, buffer, &checksum))
        return 0;

    if (!MapChunkReadExpect(MAP_STAGE_STRIP, &in.pos, in.end, TAG_CHECK, nullptr) || !in.Has(5))
        return 0;
    const uint32_t serverChecksum = in.Get(4);
    in.Get(1);
    MapChunkWriteHeader(MAP_STAGE_BLOAT, TAG_CHECK, 5, nullptr, buffer);
    Put(buffer, serverChecksum, 4);
    Put(buffer, serverChecksum != checksum ? 1 : 0, 1);

    if (!MapChunkReadExpect(MAP_STAGE_STRIP, &in.pos, in.end, MAP_CHUNK_TAG_END, nullptr))
        return 0;
    MapChunkWriteHeader(MAP_STAGE_BLOAT, MAP_CHUNK_TAG_END, 0, nullptr, buffer);
    return 1;
}
