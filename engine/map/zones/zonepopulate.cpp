// Population of one cell of one level: the zones over it, the layers of
// their definitions at that level, and up to five models in the cell's
// slots. Every random number comes from a Park-Miller generator seeded by
// the level, the cell and the zone, so a cell yields the same models in any
// order, on every run and in both builds; the order of evaluation below is
// part of that contract (these sources are built without contracted
// multiply-adds).

#include "engine/map/zones/zonelocal.h"

#include "base/rtl/error.h"
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cmath>

namespace {

struct SlotPos {
    float x, y;
};
constexpr SlotPos ZONE_SLOTS[SLOTS_PER_CHUNK] = { { 0.6f, 0.8f }, { 0.8f, 0.2f }, { 0.4f, 0.4f },
                                                  { 0.0f, 0.6f }, { 0.2f, 0.0f } };
constexpr float ZONE_SLOT_SIZE = 0.4f;

constexpr float ZONE_NOISE[16][16] = {
    { 0.0607f, 0.5044f, 0.0287f, 0.6449f, 0.9366f, 0.6452f, 0.6232f, 0.2550f, 0.4150f, 0.0197f, 0.2829f, 0.0151f, 0.8296f, 0.4967f, 0.9001f, 0.3855f },
    { 0.8260f, 0.8870f, 0.5059f, 0.0007f, 0.9588f, 0.4669f, 0.3176f, 0.8010f, 0.1507f, 0.7345f, 0.3134f, 0.9681f, 0.4908f, 0.9051f, 0.4209f, 0.2831f },
    { 0.8239f, 0.2238f, 0.6723f, 0.5786f, 0.1021f, 0.4450f, 0.9774f, 0.4402f, 0.0601f, 0.0001f, 0.8146f, 0.7065f, 0.2339f, 0.0603f, 0.6804f, 0.0047f },
    { 0.0504f, 0.7173f, 0.3066f, 0.2297f, 0.9792f, 0.3121f, 0.9130f, 0.7358f, 0.7350f, 0.0031f, 0.4273f, 0.8366f, 0.6424f, 0.9750f, 0.7517f, 0.9394f },
    { 0.4879f, 0.6982f, 0.5572f, 0.3746f, 0.9147f, 0.0665f, 0.0618f, 0.2859f, 0.6194f, 0.7753f, 0.0128f, 0.7540f, 0.8851f, 0.6702f, 0.0463f, 0.1983f },
    { 0.2238f, 0.2691f, 0.7770f, 0.0006f, 0.2358f, 0.3878f, 0.5813f, 0.1606f, 0.3750f, 0.1143f, 0.8891f, 0.9503f, 0.8275f, 0.7313f, 0.2632f, 0.0203f },
    { 0.4767f, 0.0162f, 0.1824f, 0.6397f, 0.6144f, 0.7920f, 0.5244f, 0.1978f, 0.2423f, 0.7357f, 0.9890f, 0.3080f, 0.8184f, 0.1633f, 0.6970f, 0.7214f },
    { 0.1232f, 0.6777f, 0.9814f, 0.0371f, 0.8081f, 0.5370f, 0.9423f, 0.4055f, 0.8440f, 0.8534f, 0.0535f, 0.1396f, 0.3668f, 0.9520f, 0.1516f, 0.5431f },
    { 0.7414f, 0.1613f, 0.3261f, 0.4239f, 0.9205f, 0.6285f, 0.9007f, 0.6115f, 0.3350f, 0.7022f, 0.8385f, 0.0352f, 0.6659f, 0.4445f, 0.8046f, 0.5055f },
    { 0.7220f, 0.8373f, 0.2951f, 0.1888f, 0.4123f, 0.0536f, 0.5965f, 0.0102f, 0.1659f, 0.7909f, 0.9141f, 0.7990f, 0.5490f, 0.5227f, 0.2337f, 0.6504f },
    { 0.0066f, 0.7916f, 0.1294f, 0.9731f, 0.0575f, 0.0015f, 0.3080f, 0.3616f, 0.6376f, 0.6362f, 0.6364f, 0.5782f, 0.9566f, 0.6150f, 0.7316f, 0.5220f },
    { 0.7208f, 0.3106f, 0.4354f, 0.5064f, 0.9113f, 0.8995f, 0.0416f, 0.9726f, 0.2059f, 0.1462f, 0.1052f, 0.7022f, 0.7686f, 0.7614f, 0.0000f, 0.3824f },
    { 0.9721f, 0.0099f, 0.3964f, 0.0032f, 0.4603f, 0.7563f, 0.7832f, 0.3205f, 0.6875f, 0.6340f, 0.7505f, 0.4118f, 0.4060f, 0.5276f, 0.5136f, 0.0039f },
    { 0.9432f, 0.4697f, 0.0839f, 0.5478f, 0.7322f, 0.0602f, 0.1588f, 0.0335f, 0.7617f, 0.7378f, 0.5673f, 0.5659f, 0.6901f, 0.4698f, 0.0307f, 0.0386f },
    { 0.8381f, 0.8615f, 0.2984f, 0.3056f, 0.7223f, 0.0037f, 0.4518f, 0.3850f, 0.4412f, 0.8482f, 0.4455f, 0.3593f, 0.8469f, 0.3103f, 0.1348f, 0.7006f },
    { 0.0170f, 0.7615f, 0.9713f, 0.8771f, 0.5563f, 0.0118f, 0.5173f, 0.7998f, 0.2819f, 0.9838f, 0.5867f, 0.9075f, 0.8004f, 0.0873f, 0.6122f, 0.2420f },
};

constexpr float    ZONE_TWO_PI           = 6.2831855f;
constexpr float    ZONE_HEIGHT_MARGIN    = 16.0f;
constexpr float    ZONE_DEEP_MARGIN      = 120.0f;
constexpr float    ZONE_FLAT_LIMIT       = 2.9929001f;  // tan² of 60° from the vertical, as stored
constexpr float    ZONE_STEEP_LIMIT      = 0.332929f;   // tan² of 30°
constexpr float    ZONE_LIT_MAX_SIZE     = 76.8f;
constexpr float    ZONE_TILT_NORMAL      = 0.35f;
constexpr float    ZONE_TILT_VERTICAL    = 0.65f;
constexpr float    ZONE_SCALE_STEPS      = 250.0f;
constexpr float    ZONE_SCALE_STEP       = 0.004f;

// Ground test results.
constexpr unsigned GROUND_LIT    = 1;
constexpr unsigned GROUND_REJECT = 2;

float Noise (int32_t a, int32_t b, float f) {
    const float   u = (float) a * f, v = (float) b * f;
    const float   fc = std::floor(u), fd = std::floor(v);
    const int32_t c = (int32_t) fc, d = (int32_t) fd;
    const float   tx = u - fc, ty = v - fd;
    auto T = [](int32_t r, int32_t col) { return ZONE_NOISE[r & 15][col & 15]; };
    const float low  = T(d, c) + (T(d, c + 1) - T(d, c)) * tx;
    const float high = T(d + 1, c) + (T(d + 1, c + 1) - T(d + 1, c)) * tx;
    return low + (high - low) * ty;
}

// 0 outside, 1 partly, 3 wholly: from the packed coverage of the cells the
// zone-map cell spans.
unsigned Classify (const Zones * zones, const IZones::Zone * zone, unsigned level, int32_t x, int32_t y) {
    ZoneCoverageRect range;
    if (level == 0) {
        range = { x >> 1, y >> 1, (x >> 1) + 1, (y >> 1) + 1 };
    } else {
        const int32_t n = 1 << (level - 1);
        range = { x * n, y * n, (x + 1) * n, (y + 1) * n };
    }
    const ZoneCoverageRect & r  = zone->coverageRect;
    const ZoneCoverageRect   in = { std::max(range.cx0, r.cx0), std::max(range.cy0, r.cy0),
                                    std::min(range.cx1, r.cx1), std::min(range.cy1, r.cy1) };
    if (in.cx1 <= in.cx0 || in.cy1 <= in.cy0)
        return 0;
    bool inside = false;
    for (int32_t cy = in.cy0; cy < in.cy1; ++cy) {
        for (int32_t cx = in.cx0; cx < in.cx1; ++cx) {
            const unsigned value = ZoneCoverageValue(zones, zone, cx, cy);
            if (value == 1)
                return 1;
            inside = inside || value == 3;
        }
    }
    if (!inside)
        return 0;
    const bool cut = in.cx1 - in.cx0 < range.cx1 - range.cx0 || in.cy1 - in.cy0 < range.cy1 - range.cy0;
    return cut ? 1 : 3;
}

// Whether the disc around p keeps clear of the models of the coarser levels.
// Halving truncates toward zero, as the neighbour lookups expect.
bool OverlapsCoarser (Zones * zones, const MathVec2 & p, float r, unsigned level, int32_t cx, int32_t cy) {
    ZoneMap * map = &zones->map;
    auto hits = [&](const ZoneProp & prop) {
        const float dx = prop.position.x - p.x, dy = prop.position.y - p.y;
        const float reach = r + prop.layer->radius;
        return dx * dx + dy * dy < reach * reach;
    };
    for (unsigned i = level + 1; i < ZONE_LEVEL_COUNT; ++i) {
        const unsigned q = (unsigned) (cx & 1) | (unsigned) (cy & 1) << 1;
        cx /= 2;
        cy /= 2;
        const uint32_t word  = ZoneCellWord(*map, i, cx, cy);
        const ZoneProp * props = ZoneCellProps(map, word);
        for (unsigned k = 0; k < (word >> ZONE_CELL_COUNT_SHIFT); ++k) {
            if (hits(props[k]))
                return true;
        }
        // Slots 0 and 1 reach into the northern and eastern neighbours. A cell
        // keeps its props in order of creation, not of slots; the lookup
        // counts the occupied slots below, which is exact while one layer
        // fills the cell and keeps placements those of every other client.
        const ZoneCellRect & bounds = map->levels[i].bounds;
        if (q == 1 && cy - 1 >= bounds.y0) {
            const uint32_t n    = ZoneCellWord(*map, i, cx, cy - 1);
            const uint32_t mask = n >> ZONE_CELL_MASK_SHIFT;
            if ((mask & 1) && hits(ZoneCellProps(map, n)[0]))
                return true;
        } else if (q == 0 && cx - 1 >= bounds.x0) {
            const uint32_t n    = ZoneCellWord(*map, i, cx - 1, cy);
            const uint32_t mask = n >> ZONE_CELL_MASK_SHIFT;
            if ((mask & 2) && hits(ZoneCellProps(map, n)[(mask & 1) ? 1 : 0]))
                return true;
        }
    }
    return false;
}

// The terrain's vertices and tiles around p: flags, heights and slope.
unsigned GroundTest (Zones * zones, const MathVec2 & p, float r, float a, uint32_t flags, MathVec3 * normal,
                     bool * hasNormal) {
    *hasNormal = false;
    const MathRect & m = zones->map.rect;
    if (!(p.x >= m.x0 && p.x < m.x1 && p.y >= m.y0 && p.y < m.y1))
        return GROUND_REJECT;
    TerrainRecord * terrain = zones->terrain;
    const MathRect  world   = { std::max(p.x - r, m.x0), std::max(p.y - r - ZONE_CELL_SIZE, m.y0),
                                std::min(p.x + r + ZONE_CELL_SIZE, m.x1), std::min(p.y + r, m.y1) };
    ASSERT(MathRectIsValid(world));
    const uint32_t vx0 = (uint32_t) std::floor((world.x0 - m.x0) / ZONE_CELL_SIZE);
    const uint32_t vy0 = (uint32_t) std::floor((m.y1 - world.y1) / ZONE_CELL_SIZE);
    const uint32_t vx1 = std::min((uint32_t) std::ceil((world.x1 - m.x0) / ZONE_CELL_SIZE), terrain->dims.x + 1);
    const uint32_t vy1 = std::min((uint32_t) std::ceil((m.y1 - world.y0) / ZONE_CELL_SIZE), terrain->dims.y + 1);
    if (vx0 >= vx1 || vy0 >= vy1)
        return 0;
    unsigned         flagCount = 0;
    const uint32_t * tileFlags = TrnGetTileFlagsTable(terrain, &flagCount);
    for (uint32_t y = vy0; y < vy1; ++y) {
        for (uint32_t x = vx0; x < vx1; ++x) {
            // Tile ids come from the terrain's file: one outside the table rejects.
            const uint8_t tile = terrain->mapMgr.tileIds.Cell(x, y);
            if (tile >= flagCount)
                return GROUND_REJECT;
            const uint32_t tf = tileFlags[tile];
            if (((tf & ZONE_TILE_NO_ZONES) && !(flags & ZONE_FILE_ON_TILE_2))
                || ((flags & ZONE_FILE_ONLY_TILE_40) && !(tf & ZONE_TILE_ZONES_ONLY)))
                return GROUND_REJECT;
        }
    }
    if (!(flags & ZONE_FILE_NO_HEIGHT_TEST)) {
        for (uint32_t y = vy0; y < vy1; ++y) {
            for (uint32_t x = vx0; x < vx1; ++x) {
                const float h = terrain->mapMgr.heights.Cell(x, y);
                if (flags & ZONE_FILE_DEEP_BELOW) {
                    if (h < a + ZONE_DEEP_MARGIN)
                        return GROUND_REJECT;
                } else if (flags & (ZONE_FILE_AT_REFERENCE | ZONE_FILE_BELOW_REFERENCE)) {
                    if (h < a)
                        return GROUND_REJECT;
                } else if (h > a - ZONE_HEIGHT_MARGIN) {
                    return GROUND_REJECT;
                }
            }
        }
    }
    if (flags & (ZONE_FILE_FLAT_ONLY | ZONE_FILE_STEEP_ONLY)) {
        TrnQueryNormalCircle(terrain, { p.x, p.y, 0 }, normal);
        *hasNormal        = true;
        const float n2    = normal->x * normal->x + normal->y * normal->y;
        const float z2    = normal->z * normal->z;
        if ((flags & ZONE_FILE_FLAT_ONLY) ? z2 < n2 * ZONE_FLAT_LIMIT : n2 * ZONE_STEEP_LIMIT < z2)
            return GROUND_REJECT;
    }
    return r <= ZONE_LIT_MAX_SIZE && TrnIsPointFullyLit(terrain, p) ? GROUND_LIT : 0;
}

MathVec3 Cross (const MathVec3 & a, const MathVec3 & b) {
    return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

bool IsZero (const MathVec3 & v) {
    return v.x == 0 && v.y == 0 && v.z == 0;
}

void Orient (uint32_t flags, MathVec3 n, float a, ZoneProp * prop) {
    const MathVec3 d = { std::sin(a), std::cos(a), 0 };
    prop->forward    = a == 0 ? MathVec3{ 0, 1, 0 } : d;
    prop->up         = { 0, 0, -1 };
    if (flags & ZONE_FILE_STEEP_ONLY) {
        if (n.x != 0 || n.y != 0) {
            prop->forward = { n.x, n.y, 0 };
            MathNormalize3(&prop->forward);
        }
        return;
    }
    if (!(flags & (ZONE_FILE_TILT | ZONE_FILE_TILT_BLEND)))
        return;
    if (flags & ZONE_FILE_TILT_BLEND) {
        n = { ZONE_TILT_NORMAL * n.x, ZONE_TILT_NORMAL * n.y, ZONE_TILT_NORMAL * n.z - ZONE_TILT_VERTICAL };
        MathNormalize3(&n);
    }
    MathVec3 v = Cross(n, d);
    if (IsZero(v))
        return;
    MathNormalize3(&v);
    MathVec3 f = Cross(v, n);
    MathNormalize3(&f);
    prop->forward = { f.y, v.y, n.y };
    prop->up      = { f.z, v.z, n.z };
}

// The placement of a prop the collector has not seen in this cell.
void Collect (Zones * zones, const ZoneProp & prop, const ZoneFile & file, float scale) {
    const ZoneModelInfo * info   = prop.mipLevel ? (const ZoneModelInfo *) file.model : nullptr;
    const float           radius = info ? scale * info->radius : 0;
    if (zones->skipZeroRadius && radius == 0)
        return;
    zones->collector->Add({ file.name, prop.position, prop.forward, prop.up, radius, scale });
}

struct CellContext {
    unsigned level;
    int32_t  x, y;
    bool     reported;  // collecting: the cell was reported before
};

void CreateProp (Zones * zones, const CellContext & cell, const IZones::Zone & zone, const ZoneLayer & layer,
                 unsigned fileIndex, const MathVec2 & p, unsigned ground, const MathVec3 * normal,
                 RandParkMiller * rand, ZoneProp * prop) {
    ASSERT(fileIndex < ZONE_MAX_FILES);
    ZoneFile & file = layer.files[fileIndex];
    prop->model      = nullptr;
    prop->mipLevel   = (uint8_t) layer.mipLevel;
    prop->fileIndex  = (uint8_t) fileIndex;
    prop->fadeTimer  = ZONE_FADE_TIMER;
    prop->opacity    = 1.0f;
    prop->layer      = &layer;
    prop->frameStamp = -1;
    prop->position   = { p.x, p.y, zone.altitude };
    if (!(file.flags & ZONE_FILE_AT_REFERENCE))
        TrnQueryAltitude(zones->terrain, { p.x, p.y, 0 }, &prop->position.z, nullptr);
    MathVec3 n = { 0, 0, -1 };
    if (normal)
        n = *normal;
    else if (file.flags & (ZONE_FILE_STEEP_ONLY | ZONE_FILE_TILT | ZONE_FILE_TILT_BLEND))
        TrnQueryNormalCircle(zones->terrain, { p.x, p.y, 0 }, &n);
    const bool collecting = zones->collector != nullptr;
    float      scale      = 1;
    if (layer.mipLevel == 0) {
        Orient(file.flags, n, RandParkMillerNextFloat(rand) * ZONE_TWO_PI, prop);
        prop->word = ((const ZoneGroundcoverModel *) file.model)->id;
    } else {
        if (!collecting) {
            const unsigned createFlags = (ground & GROUND_LIT) ? ZONE_MODEL_IMPOSTOR_OPTION : 0;
            prop->model = ModelCreate(file.name, prop->position, createFlags, nullptr);
            ModelSetDrawLayer(prop->model, ZONE_DRAW_LAYER);
        }
        Orient(file.flags, n, RandParkMillerNextFloat(rand) * ZONE_TWO_PI, prop);
        if (layer.scale != 0) {
            const float u = RandParkMillerNextFloat(rand);
            const float t = (file.flags & ZONE_FILE_SHRINK_ONLY) ? u - 1 : 2 * u - 1;
            scale = MathRoundF((layer.scale * t + 1) * ZONE_SCALE_STEPS) * ZONE_SCALE_STEP;
        }
        float dist2 = 0, fadeStart = 0;
        prop->opacity = ZoneDistanceOpacity(zones->map, *prop, &dist2, &fadeStart);
        if (!collecting) {
            ModelSetPosition(prop->model, prop->position, prop->forward, prop->up);
            ModelSetScale(prop->model, scale);
            ModelSetImpostorDistance(prop->model, file.fadeDistance);
            ModelSetOpacity(prop->model, MathRoundUnsigned(prop->opacity * 255.0f));
        }
    }
    if (collecting && !cell.reported && !(file.flags & ZONE_FILE_NOT_COLLECTED))
        Collect(zones, *prop, file, scale);
}

// The file's model record on first use; false when it has none.
bool ResolveModel (Zones * zones, const ZoneLayer & layer, ZoneFile * file) {
    if (file->model)
        return true;
    if (layer.mipLevel == 0) {
        file->model = ZoneGroundcoverFind(zones, file->name);
        return file->model != nullptr;
    }
    ZoneModelInfo * info = ZoneModelInfoGet(zones, file->name);
    file->model          = info;
    file->fadeDistance   = std::min(info->visibleDistance, layer.fadeDistance);
    return true;
}

void Place (Zones * zones, const CellContext & cell) {
    const float s  = ZONE_CELL_SIZE * (float) (1u << cell.level);
    const float x0 = (float) cell.x * s, y0 = (float) cell.y * s;
    ZoneProp    props[SLOTS_PER_CHUNK];
    bool        used[SLOTS_PER_CHUNK] = {};
    uint32_t    mask  = 0;
    unsigned    count = 0;
    for (const ZoneTriple & triple : zones->m_reusableLayerArray) {
        const IZones::Zone & zone  = *triple.zone;
        const ZoneLayer &    layer = *triple.layer;
        RandParkMiller       rand;
        const uint32_t       xy   = ((uint32_t) cell.x << 4) ^ (uint32_t) cell.y;
        const uint32_t       seed = (((xy << 8) ^ cell.level) << 12) ^ zone.seed;
        RandParkMillerSeed(&rand, seed);
        const float   j  = ZONE_SLOT_SIZE * s - 2 * layer.size;
        const int32_t na = cell.x ^ (int32_t) zone.seed, nb = cell.y ^ (int32_t) zone.seed;
        for (unsigned i = 0; i < SLOTS_PER_CHUNK; ++i) {
            if (used[i])
                continue;
            float v = 1;
            switch (layer.pattern) {
                case 0: v = RandParkMillerNextFloat(&rand); break;
                case 1: v = Noise(na, nb, 0.5f) + Noise(na, nb, 0.125f); break;
                case 2: v = 2 * Noise(na, nb, 0.5f); break;
                case 3: v = 2.5f * Noise(na, nb, 0.5f); break;
                case 4: break;
                default: ASSERT_SWITCH(pattern);
            }
            if (v > 1)
                continue;
            if (layer.density * v < RandParkMillerNextFloat(&rand))
                continue;
            float dx = j, dy = j;
            if (layer.pattern != 4) {
                dx = RandParkMillerNextFloat(&rand) * j;
                dy = RandParkMillerNextFloat(&rand) * j;
            }
            const MathVec2 p = { x0 + ZONE_SLOTS[i].x * s + dx + layer.size, y0 + ZONE_SLOTS[i].y * s + dy + layer.size };
            if (triple.coverage != 3 && !ZoneDiscInZone(zones, &zone, p, layer.size))
                continue;
            if (cell.level < ZONE_LEVEL_COUNT - 1 && OverlapsCoarser(zones, p, layer.size, cell.level, cell.x, cell.y))
                continue;
            if (!layer.fileCount)
                continue;
            const float u    = RandParkMillerNextFloat(&rand);
            unsigned    file = layer.fileCount - 1;
            for (unsigned f = 0; f < layer.fileCount; ++f) {
                if (u <= layer.files[f].probability) {
                    file = f;
                    break;
                }
            }
            MathVec3       normal;
            bool           hasNormal = false;
            const unsigned ground    = GroundTest(zones, p, layer.size, zone.altitude, layer.files[file].flags, &normal,
                                                  &hasNormal);
            if ((ground & GROUND_REJECT) || !ResolveModel(zones, layer, &layer.files[file]))
                continue;
            CreateProp(zones, cell, zone, layer, file, p, ground, hasNormal ? &normal : nullptr, &rand,
                       &props[count++]);
            used[i] = true;
            mask |= 1u << i;
        }
    }
    if (count)
        ZoneCellStore(&zones->map, cell.level, cell.x, cell.y, mask, count, props);
}

uint64_t CellKey (unsigned level, int32_t x, int32_t y) {
    return (uint64_t) level << 62 ^ (uint64_t) (uint32_t) x << 31 ^ (uint32_t) y;
}

} // namespace

void ZonePlacementCollector (Zones * zones, TArray<ZonePlacement> * placementArray, bool skipZeroRadius) {
    zones->collector      = placementArray;
    zones->skipZeroRadius = skipZeroRadius;
    if (!placementArray)
        zones->reportedCells.clear();
}

void ZonePopulateCell (Zones * zones, unsigned level, int32_t x, int32_t y) {
    ASSERT(!zones->m_reusableZoneArray.Count());
    ASSERT(!zones->m_reusableLayerArray.Count());
    if (!zones->terrain || !zones->partition.IsCreated())
        return;
    const float    s    = ZONE_CELL_SIZE * (float) (1u << level);
    const MathRect rect = { (float) x * s, (float) y * s, (float) x * s + s, (float) y * s + s };
    PartitionQueryRect(&zones->partition, PartitionGetCellRect(zones->partition, rect));
    PartitionCollectObjects(&zones->partition, &zones->m_reusableZoneArray);
    for (IZones::Zone * zone : zones->m_reusableZoneArray) {
        if (!zone->def)
            continue;
        const unsigned coverage = Classify(zones, zone, level, x, y);
        if (!coverage)
            continue;
        for (const ZoneLayer & layer : zone->def->layers) {
            if (layer.mipLevel == level)
                zones->m_reusableLayerArray.Add({ zone, &layer, coverage });
        }
    }
    if (zones->m_reusableLayerArray.Count()) {
        CellContext cell = { level, x, y, false };
        if (zones->collector)
            cell.reported = !zones->reportedCells.insert(CellKey(level, x, y)).second;
        Place(zones, cell);
    }
    zones->m_reusableZoneArray.SetCount(0);
    zones->m_reusableLayerArray.SetCount(0);
}
