// The zones' record, their frame update (windows and visible lists) and the
// placement collection of the path and sight builds.
//
// Coarse levels are always set before finer ones: a cell's population looks
// at the models of the coarser levels around it.

#include "engine/map/zones/zonelocal.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "engine/map/mapvis.h"

#include <algorithm>
#include <cmath>

namespace {


unsigned s_rangeScale = 1;

int32_t EyeCell (float value) {
    return (int32_t) std::floor(value / ZONE_CELL_SIZE);
}

void MoveWindows (Zones * zones, int32_t ox, int32_t oy, int32_t nx, int32_t ny) {
    const bool jump = std::abs(nx - ox) > (int32_t) ZONE_EYE_JUMP || std::abs(ny - oy) > (int32_t) ZONE_EYE_JUMP;
    for (unsigned level = ZONE_LEVEL_COUNT - 1; level > 0; --level) {
        if (jump || (nx >> level) != (ox >> level) || (ny >> level) != (oy >> level))
            ZoneLevelSetWindow(zones, level, nx >> level, ny >> level);
    }
    // Level 0 moves by blocks of 4 cells: rounded down on a jump, toward zero otherwise.
    if (jump)
        ZoneLevelSetWindow(zones, 0, nx & ~3, ny & ~3);
    else if (nx / 4 != ox / 4 || ny / 4 != oy / 4)
        ZoneLevelSetWindow(zones, 0, nx / 4 * 4, ny / 4 * 4);
}

// The clusters with a model whose blocks the visibility grids of level 1
// mark: one bit per 4 × 4 block of level 0.
void CollectVisibleClusters (ZoneMap * map, int32_t chunkX, int32_t chunkY) {
    constexpr int32_t  k     = (int32_t) (ZONE_CHUNK_CELLS / ZONE_BLOCK_CELLS);
    constexpr int32_t  bits  = (int32_t) MAP_VIS_WINDOW_CHUNKS * k;
    constexpr unsigned words = (unsigned) (bits + 31) / 32;
    constexpr int32_t  side  = (int32_t) ZONE_BLOCK_CELLS;
    const ZoneLevel &  l     = map->levels[0];
    const uint32_t *   nrmEnd = nullptr, * refEnd = nullptr;
    const uint32_t *   nrm = MapVisGetLevel(0, 1, &nrmEnd);
    const uint32_t *   ref = MapVisGetLevel(1, 1, &refEnd);
    if (l.active.x1 <= l.active.x0 || l.active.y1 <= l.active.y0)
        return;
    for (int32_t y0 = ZoneBlockOf(l.active.y1 - 1) * side; y0 >= ZoneBlockOf(l.active.y0) * side; y0 -= side) {
        const int32_t row = (l.bounds.y1 - (y0 + side)) / side - (chunkY - (int32_t) CAMERA_CHUNK_X) * k;
        for (int32_t x0 = ZoneBlockOf(l.active.x0) * side; x0 < l.active.x1; x0 += side) {
            ZoneCluster * cluster = ZoneClusterAt(map, x0, y0);
            if (!cluster->model || cluster->x0 != x0 || cluster->y0 != y0)
                continue;
            const int32_t col = (x0 - l.bounds.x0) / side - (chunkX - (int32_t) CAMERA_CHUNK_X) * k;
            ASSERT(row >= 0 && row < bits && col >= 0 && col < bits);
            const unsigned at  = (unsigned) row * words + (unsigned) col / 32;
            const uint32_t bit = 1u << (col % 32);
            ASSERT(nrm + at < nrmEnd && ref + at < refEnd);
            if (nrm[at] & bit)
                map->normalClusters.Add(cluster);
            if (ref[at] & bit)
                map->reflectClusters.Add(cluster);
        }
    }
}

// The props of levels 1 to 4 whose cells the map's visibility grids of level
// L - 1 mark: k = 32 >> L bits a chunk side, 25 chunks around the eye's chunk.
void CollectVisible (ZoneMap * map) {
    const MathRect & r  = map->rect;
    const float      ex = std::clamp(map->eye.x, r.x0, r.x1), ey = std::clamp(map->eye.y, r.y0, r.y1);
    const int32_t    chunkX = (int32_t) std::floor((ex - r.x0) / ZONE_CELL_SIZE) / (int32_t) ZONE_CHUNK_CELLS;
    const int32_t    chunkY = (int32_t) std::floor((r.y1 - ey) / ZONE_CELL_SIZE) / (int32_t) ZONE_CHUNK_CELLS;
    CollectVisibleClusters(map, chunkX, chunkY);
    for (unsigned level = 1; level < ZONE_LEVEL_COUNT; ++level) {
        const unsigned visLevel = level - 1;
        ASSERT(visLevel < MAP_VIS_MIP_LEVELS);
        const ZoneLevel & l     = map->levels[level];
        const int32_t     k     = (int32_t) (ZONE_CHUNK_CELLS >> level);
        const int32_t     bits  = (int32_t) MAP_VIS_WINDOW_CHUNKS * k;
        const unsigned    words = (unsigned) (bits + 31) / 32;
        const uint32_t *  nrmEnd = nullptr, * refEnd = nullptr;
        const uint32_t *  nrm = MapVisGetLevel(0, visLevel, &nrmEnd);
        const uint32_t *  ref = MapVisGetLevel(1, visLevel, &refEnd);
        for (int32_t y = l.active.y1 - 1; y >= l.active.y0; --y) {
            const int32_t row = (l.bounds.y1 - 1 - y) - (chunkY - (int32_t) CAMERA_CHUNK_X) * k;
            for (int32_t x = l.active.x0; x < l.active.x1; ++x) {
                const uint32_t word = ZoneCellWord(*map, level, x, y);
                if (!(word >> ZONE_CELL_COUNT_SHIFT))
                    continue;
                const int32_t col = (x - l.bounds.x0) - (chunkX - (int32_t) CAMERA_CHUNK_X) * k;
                ASSERT(row >= 0 && row < bits && col >= 0 && col < bits);
                const unsigned   at     = (unsigned) row * words + (unsigned) col / 32;
                const uint32_t   bit    = 1u << (col % 32);
                const uint32_t * visNrmPtr = nrm + at;
                const uint32_t * visRefPtr = ref + at;
                ASSERT(visNrmPtr >= nrm && visNrmPtr < nrmEnd);
                ASSERT(visRefPtr >= ref && visRefPtr < refEnd);
                ZoneProp *     props = ZoneCellProps(map, word);
                const unsigned count = word >> ZONE_CELL_COUNT_SHIFT;
                for (unsigned i = 0; i < count; ++i) {
                    if (*visNrmPtr & bit)
                        map->normalList.Add(&props[i]);
                    if (*visRefPtr & bit)
                        map->reflectList.Add(&props[i]);
                }
            }
        }
    }
}

// The window of the next coarser level for a collection block: every cell
// that the coarser-overlap check of the block's cells reads, whose halving
// truncates toward zero (a negative cell's parent lies above its floor half),
// and the neighbours on the low sides.
ZoneCellRect Halve (const ZoneCellRect & r, const ZoneCellRect & bounds) {
    auto down = [](int32_t v) { return v >> 1; };
    const ZoneCellRect h = { down(r.x0) - 1, down(r.y0) - 1, down(r.x1) + 1, down(r.y1) + 1 };
    return { std::max(h.x0, bounds.x0), std::max(h.y0, bounds.y0), std::min(h.x1, bounds.x1),
             std::min(h.y1, bounds.y1) };
}

} // namespace

void ZonesSetRangeScale (unsigned scale) {
    s_rangeScale = scale ? scale : 1;
}

unsigned ZonesGetRangeScale () {
    return s_rangeScale;
}

Zones * ZonesCreateRecord (const MathRect & rect, uint32_t mapFlags, bool partition) {
    // The rect comes from the map's parameters: its cells must fit 32 bits.
    const float cellSize = (float) ZONE_PARTITION_TILES * ZONE_CELL_SIZE;
    if (!(rect.x0 <= rect.x1 && rect.y0 <= rect.y1 && (rect.x1 - rect.x0) / cellSize < ZONE_PARTITION_CELLS - 0.5f
          && (rect.y1 - rect.y0) / cellSize < ZONE_PARTITION_CELLS - 0.5f && std::fabs(rect.x0) < ZONE_WORLD_LIMIT
          && std::fabs(rect.y0) < ZONE_WORLD_LIMIT && std::fabs(rect.x1) < ZONE_WORLD_LIMIT
          && std::fabs(rect.y1) < ZONE_WORLD_LIMIT))
        return nullptr;
    Zones * zones          = new Zones;
    zones->map.rangeScale  = s_rangeScale;
    ZoneMapInit(&zones->map, rect, mapFlags);
    zones->m_defArray.Add(nullptr);
    if (partition) {
        zones->partition.m_entryOffset = (int) offsetof(IZones::Zone, entry);
        PartitionCreate(&zones->partition, rect, ZONE_PARTITION_TILES);
    }
    return zones;
}

Zones * ZonesCreate (const MathRect & rect, uint32_t mapFlags) {
    return ZonesCreateRecord(rect, mapFlags, true);
}

void ZonesDestroy (Zones * zones) {
    ASSERT(zones);
    ZoneMapClearAll(zones);
    ZoneClustersRelease(&zones->map);
    ZonesReleaseAll(zones);
    if (zones->partition.IsCreated())
        PartitionDestroy(&zones->partition);
    while (ZoneModelInfo * info = zones->modelInfos.Head()) {
        zones->modelInfos.Remove(info);
        delete info;
    }
    ZoneGroundcoverRegister(zones, 0, nullptr, nullptr);
    for (ZoneDef * def : zones->m_defArray)
        ASSERT(!def);
    for (wchar_t * name : zones->names)
        MemFree(name);
    delete zones;
}

void ZonesSetTerrain (Zones * zones, TerrainRecord * terrain) {
    ASSERT(zones);
    zones->terrain = terrain;
}

void ZonesUpdate (Zones * zones, const MathVec3 & eye, const MathVec3 & target) {
    ASSERT(zones);
    ZoneMap * map = &zones->map;
    if (eye.x != map->eye.x || eye.y != map->eye.y) {
        const int32_t ox = EyeCell(map->eye.x), oy = EyeCell(map->eye.y);
        const int32_t nx = EyeCell(eye.x), ny = EyeCell(eye.y);
        map->eye            = eye;
        map->m_propsInvalid = 1;
        if (!map->groundcoverReady)
            ZoneClusterInit(zones);
        if (nx != ox || ny != oy)
            MoveWindows(zones, ox, oy, nx, ny);
    }
    if (target.x != map->target.x || target.y != map->target.y || target.z != map->target.z) {
        map->target         = target;
        map->m_propsInvalid = 1;
    }
    if (!map->m_propsInvalid)
        return;
    MathVec3 d = { map->target.x - map->eye.x, map->target.y - map->eye.y, map->target.z - map->eye.z };
    float    length = d.x * d.x + d.y * d.y + d.z * d.z;
    MathSqrt(&length);
    map->distance  = length;
    map->direction = length > 0 ? MathVec3{ d.x / length, d.y / length, d.z / length } : MathVec3{};
    map->normalList.SetCount(0);
    map->reflectList.SetCount(0);
    map->normalClusters.SetCount(0);
    map->reflectClusters.SetCount(0);
    CollectVisible(map);
    map->m_propsInvalid = 0;
}

void ZonesGetPlacements (Zones * zones, unsigned minMipLevel, bool skipZeroRadius,
                         TArray<ZonePlacement> * placementArray) {
    ASSERT(zones);
    ASSERT(minMipLevel < ZONE_LEVEL_COUNT);
    ASSERT(placementArray);
    ZoneMap * map = &zones->map;
    ZonePlacementCollector(zones, placementArray, skipZeroRadius);
    ZoneCellRect saved[ZONE_LEVEL_COUNT];
    for (unsigned level = ZONE_LEVEL_COUNT; level-- > minMipLevel;) {
        saved[level] = map->levels[level].active;
        ZoneLevelSetRect(zones, level, {});
    }
    const ZoneLevel & base = map->levels[minMipLevel];
    const int32_t     side = (int32_t) base.sideX;
    for (int32_t by = base.bounds.y0; by < base.bounds.y1; by += side) {
        for (int32_t bx = base.bounds.x0; bx < base.bounds.x1; bx += side) {
            ZoneCellRect windows[ZONE_LEVEL_COUNT];
            windows[minMipLevel] = { bx, by, std::min(bx + side, base.bounds.x1), std::min(by + side, base.bounds.y1) };
            for (unsigned level = minMipLevel + 1; level < ZONE_LEVEL_COUNT; ++level)
                windows[level] = Halve(windows[level - 1], map->levels[level].bounds);
            for (unsigned level = ZONE_LEVEL_COUNT; level-- > minMipLevel;)
                ZoneLevelSetRect(zones, level, windows[level]);
            for (unsigned level = ZONE_LEVEL_COUNT; level-- > minMipLevel;)
                ZoneLevelSetRect(zones, level, {});
        }
    }
    ZonePlacementCollector(zones, nullptr, false);
    for (unsigned level = ZONE_LEVEL_COUNT; level-- > minMipLevel;)
        ZoneLevelSetRect(zones, level, saved[level]);
    map->m_propsInvalid = 1;
}
