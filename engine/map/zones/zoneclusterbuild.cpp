// Groundcover clusters: the combined model of a 4 × 4 block of level-0
// cells, built when level 0 fills the block and closed when it clears it,
// and its fade, light-texture transform and wind per draw.

#include "engine/map/zones/zonelocal.h"

#include "base/rtl/handle.h"
#include "engine/gr/gr.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float    CLUSTER_CHUNK_SIZE     = ZONE_CELL_SIZE * ZONE_CHUNK_CELLS;
constexpr float    CLUSTER_BLOCK_HALF     = ZONE_CELL_SIZE * ZONE_BLOCK_CELLS / 2;
constexpr float    CLUSTER_FADE_BAND      = 768.0f;
constexpr uint32_t CLUSTER_WIND_SETS      = 0x120;  // texture set 1 zeroed, set 2 the part's x, y
constexpr unsigned CLUSTER_VERTEX_LIMIT   = 0x10000;  // the combined model's 16-bit indices
constexpr Argb     CLUSTER_WHITE          = 0xffffffff;
constexpr float    CLUSTER_TWO_PI         = 6.2831855f;
constexpr float    CLUSTER_WIND_CONSTANT[3] = { 16.0f, 0.2f, 0.0f };

// The build's prop list, shared by every zone map and emptied per build.
TArray<const ZoneProp *> s_clusterProps(64);

int32_t BlockWrap (int32_t value, uint32_t side) {
    const int32_t m = value % (int32_t) side;
    return m < 0 ? m + (int32_t) side : m;
}

// The part of the rect inside the block of cells from (x0, y0).
ZoneCellRect InBlock (const ZoneCellRect & r, int32_t x0, int32_t y0) {
    const int32_t side = (int32_t) ZONE_BLOCK_CELLS;
    return ZoneRectClip(r, { x0, y0, x0 + side, y0 + side });
}

// Calls f(x0, y0) for the low cell of every block the rect touches.
template <class F>
void ForBlocks (const ZoneCellRect & r, F && f) {
    if (r.x0 >= r.x1 || r.y0 >= r.y1)
        return;
    for (int32_t by = ZoneBlockOf(r.y0); by <= ZoneBlockOf(r.y1 - 1); ++by)
        for (int32_t bx = ZoneBlockOf(r.x0); bx <= ZoneBlockOf(r.x1 - 1); ++bx)
            f(bx * (int32_t) ZONE_BLOCK_CELLS, by * (int32_t) ZONE_BLOCK_CELLS);
}

void CloseModel (ZoneCluster * cluster) {
    HandleCloseSafe(cluster->model);
    cluster->model = nullptr;
}

// The light texture of the terrain chunk that holds the block, counted in
// vertices from the map's west and north edges. The light maps cover the
// tiles, one fewer than the vertices a side.
HGrTexture BlockLightTexture (Zones * zones, int32_t x0, int32_t y0) {
    if (!zones->terrain)
        return nullptr;
    const ZoneLevel & l  = zones->map.levels[0];
    const int64_t     vx = (int64_t) x0 - l.bounds.x0;
    const int64_t     vy = (int64_t) l.bounds.y1 - (y0 + (int32_t) ZONE_BLOCK_CELLS);
    MapGridRect       vertices;
    MapGetVertexRect(&vertices);
    if (vx < 0 || vy < 0 || vx + 1 >= vertices.x1 || vy + 1 >= vertices.y1)
        return nullptr;
    return MapGetTerrainLightTexture({ (uint32_t) vx, (uint32_t) vy });
}

} // namespace

ZoneCluster * ZoneClusterAt (ZoneMap * map, int32_t x, int32_t y) {
    ASSERT(map->blockSide);
    const uint32_t side = map->blockSide;
    return &map->clusters[(unsigned) BlockWrap(ZoneBlockOf(x), side) + side * (unsigned) BlockWrap(ZoneBlockOf(y), side)];
}

void ZoneClusterScratchFree () {
    s_clusterProps.SetCount(0, 0);
}

void ZoneClustersRefresh (Zones * zones, const ZoneCellRect & old, const ZoneCellRect & now) {
    ZoneMap * map = &zones->map;
    // A block whose part inside the window changed is built again.
    auto touched = [&](int32_t x0, int32_t y0) { return !ZoneRectEqual(InBlock(old, x0, y0), InBlock(now, x0, y0)); };
    ForBlocks(old, [&](int32_t x0, int32_t y0) {
        ZoneCluster * cluster = ZoneClusterAt(map, x0, y0);
        if (touched(x0, y0) && cluster->x0 == x0 && cluster->y0 == y0)
            CloseModel(cluster);
    });
    ForBlocks(now, [&](int32_t x0, int32_t y0) {
        if (touched(x0, y0))
            ZoneClusterBuild(zones, x0, y0, ZoneClusterAt(map, x0, y0));
    });
}

void ZoneClusterBuild (Zones * zones, int32_t x0, int32_t y0, ZoneCluster * cluster) {
    ZoneMap * map = &zones->map;
    CloseModel(cluster);
    *cluster       = {};
    cluster->x0    = x0;
    cluster->y0    = y0;
    cluster->alpha = 255;
    s_clusterProps.SetCount(0);
    const unsigned tableCount = map->groundcoverTable.Count();
    float          altitude   = 0;
    unsigned       vertices   = 0;
    for (int32_t y = y0; y < y0 + (int32_t) ZONE_BLOCK_CELLS; ++y) {
        for (int32_t x = x0; x < x0 + (int32_t) ZONE_BLOCK_CELLS; ++x) {
            const uint32_t   word  = ZoneCellWord(*map, 0, x, y);
            const ZoneProp * props = ZoneCellProps(map, word);
            for (unsigned i = 0; i < (word >> ZONE_CELL_COUNT_SHIFT); ++i) {
                // An id past the table (a model the data did not list) has nothing to draw.
                if (!props[i].word || props[i].word >= tableCount)
                    continue;
                const HGrGeoset geoset = map->groundcoverTable[(unsigned) props[i].word].geoset;
                const unsigned  count  = IGrGeosetGetVertexCount(GrGeosetFromHandle(geoset));
                if (vertices + count >= CLUSTER_VERTEX_LIMIT)
                    continue;
                vertices += count;
                altitude += props[i].position.z;
                s_clusterProps.Add(&props[i]);
            }
        }
    }
    const unsigned count = s_clusterProps.Count();
    if (!count)
        return;

    const ZoneLevel & l = map->levels[0];
    cluster->centreX    = ZONE_CELL_SIZE * (float) x0 + CLUSTER_BLOCK_HALF;
    cluster->centreY    = ZONE_CELL_SIZE * (float) y0 + CLUSTER_BLOCK_HALF;
    cluster->altitude   = altitude / (float) count;
    const int32_t chunkX = (x0 - l.bounds.x0) / (int32_t) ZONE_CHUNK_CELLS;
    const int32_t chunkY = (l.bounds.y1 - (y0 + (int32_t) ZONE_BLOCK_CELLS)) / (int32_t) ZONE_CHUNK_CELLS;
    cluster->lightOffsetX = -(ZONE_CELL_SIZE * (float) l.bounds.x0 + CLUSTER_CHUNK_SIZE * (float) chunkX);
    cluster->lightOffsetY = -(ZONE_CELL_SIZE * (float) l.bounds.y1 - CLUSTER_CHUNK_SIZE * (float) (chunkY + 1));

    std::vector<HGrGeoset> geosets(count);
    std::vector<float>     world(12 * count), tex(6 * count);
    uint32_t               flags = 0;
    for (unsigned i = 0; i < count; ++i) {
        const ZoneProp &             prop  = *s_clusterProps[i];
        const ZoneGroundcoverEntry & entry = map->groundcoverTable[(unsigned) prop.word];
        const MathVec3 & f = prop.forward, & u = prop.up, & p = prop.position;
        const MathVec3   s = { f.y * u.z - f.z * u.y, f.z * u.x - f.x * u.z, f.x * u.y - f.y * u.x };
        const float      rows[3][4] = { { -s.x, s.y, -s.z, p.x }, { -f.x, f.y, -f.z, p.y }, { -u.x, u.y, -u.z, p.z } };
        for (unsigned r = 0; r < 3; ++r)
            std::copy(rows[r], rows[r] + 4, &world[(r * count + i) * 4]);
        for (unsigned r = 0; r < 2; ++r)
            std::copy(entry.texRows[r], entry.texRows[r] + 3, &tex[(r * count + i) * 3]);
        geosets[i] = entry.geoset;
        flags |= entry.flags;
    }
    auto worldRows = [&](unsigned r) { return reinterpret_cast<const float(*)[4]>(&world[r * count * 4]); };
    auto texRows   = [&](unsigned r) { return reinterpret_cast<const float(*)[3]>(&tex[r * count * 3]); };
    HGrTexture  light    = BlockLightTexture(zones, x0, y0);
    HGrMaterial material = ZoneClusterMaterial(map, light, (flags & ZONE_GROUNDCOVER_WIND) != 0, &cluster->flags);
    cluster->model = GrModelCreateCombined(count, geosets.data(), material, worldRows(0), worldRows(1), worldRows(2),
                                           texRows(0), texRows(1),
                                           (cluster->flags & CLUSTER_FLAG_WIND) ? CLUSTER_WIND_SETS : 0);
    HandleCloseSafe(light);
    HandleCloseSafe(material);
    const Argb white = CLUSTER_WHITE;
    GrModelSetSubmodelColor(cluster->model, 0, &white);
    GrTransformPush(GR_TRANSFORM_WORLD);
    GrTransformLoadIdentity(GR_TRANSFORM_WORLD);
    GrModelSetWorldTransform(cluster->model, 0);
    GrTransformPop(GR_TRANSFORM_WORLD, 1);
    GrModelSetLayer(cluster->model, ZONE_DRAW_LAYER);
}

void ZoneClusterFadeRange (unsigned rangeScale, float * end, float * start) {
    const unsigned reach = rangeScale < 2 ? 1920 * rangeScale : 3840 * rangeScale;
    const unsigned cells = reach / (unsigned) ZONE_CELL_SIZE + 3;
    *end   = ZONE_CELL_SIZE * (float) cells;
    *start = *end - CLUSTER_FADE_BAND;
}

void ZoneClusterFade (const ZoneMap & map, ZoneCluster * cluster) {
    float end = 0, start = 0;
    ZoneClusterFadeRange(map.rangeScale, &end, &start);
    const float dx = cluster->centreX - map.eye.x, dy = cluster->centreY - map.eye.y;
    const float d2 = dx * dx + dy * dy;
    uint8_t     alpha = 255;
    if (d2 > end * end)
        alpha = 0;
    else if (d2 > start * start)
        alpha = (uint8_t) std::lround(255.0f * std::max(0.0f, 1.0f - (std::sqrt(d2) - start) / (end - start)));
    if (alpha == cluster->alpha)
        return;
    cluster->alpha   = alpha;
    const Argb color = (Argb) alpha << 24 | 0xffffff;
    GrModelSetSubmodelColor(cluster->model, 0, &color);
}

void ZoneClusterLightTransform (ZoneCluster * cluster) {
    ASSERT(cluster->flags & CLUSTER_FLAG_MULTITEXTURED && "cluster->flags & CLUSTER_FLAG_MULTITEXTURED");
    GrTransformPush(GR_TRANSFORM_TEXTURE);
    GrTransformLoadIdentity(GR_TRANSFORM_TEXTURE);
    GrTransformScaleTranslate(GR_TRANSFORM_TEXTURE, { 1 / CLUSTER_CHUNK_SIZE, -1 / CLUSTER_CHUNK_SIZE, 1 }, { 0, 1, 0 });
    GrTransformTranslate(GR_TRANSFORM_TEXTURE, { cluster->lightOffsetX, cluster->lightOffsetY, 0 });
    GrTransformMultiplyInverseView(GR_TRANSFORM_TEXTURE);
    GrModelSetTextureTransform(cluster->model, 0);
    GrTransformPop(GR_TRANSFORM_TEXTURE, 1);
}

void ZoneWindUpdate (ZoneMap * map, float elapsedSeconds, float windRate) {
    map->windPhase = std::fmod(map->windPhase + elapsedSeconds * windRate, CLUSTER_TWO_PI);
    if (GrDeviceGetDefaultId() == DDI_INVALID_ID)
        return;
    if (map->windConstant < 0)
        map->windConstant = (int32_t) GrMatConstRegisterSingle("znAfs");
    const float value[4] = { CLUSTER_WIND_CONSTANT[0], CLUSTER_WIND_CONSTANT[1], CLUSTER_WIND_CONSTANT[2], map->windPhase };
    GrDeviceSetConstant(nullptr, (unsigned) map->windConstant, value);
}
