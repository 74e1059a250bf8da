// Visibility of the ground cells around the camera. The height grid follows
// the window, which moves a chunk at a time; rays are cast from the camera
// cell to every border cell of the window only when the camera changes cell,
// rises, or the water moves, and each frame only the view's culling and the
// mip levels are redone.

#include "engine/map/mapvis.h"

#include "base/rtl/error.h"
#include "engine/gr/grxform.h"
#include "engine/map/map.h"
#include "engine/map/mapdata.h"
#include "engine/terrain/terrain.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr unsigned CACHE_CHUNKS     = 26;
constexpr unsigned CHUNK_CELLS      = BLOCKS_PER_CHUNK_X * BLOCKS_PER_CHUNK_X;
constexpr unsigned WINDOW_CHUNKS    = MAP_CX / BLOCKS_PER_CHUNK_X;
constexpr float    CELL_DIMS        = MAP_TILE_DIMS * MAP_VIS_TILES_PER_BIT_XY;
constexpr float    START_HEADROOM   = 50.0f;
constexpr unsigned NEAR_STEPS       = 10;
constexpr float    INF              = std::numeric_limits<float>::infinity();

struct Cell {
    float top;
    float ground;
};

struct CacheEntry {
    Cell     cells[CHUNK_CELLS];
    float    top;
    bool     valid;
    uint32_t chunkX;
    uint32_t chunkY;
};

struct Level {
    unsigned rows;
    unsigned words;
    uint32_t * bits;
};

// 400 rows of 13 words, 200 of 7, 100 of 4, 50 of 2 and 25 of 1.
constexpr unsigned LEVEL_WORDS = 7125;

Cell         s_grid[MAP_CY][MAP_CX];
CacheEntry   s_cache[CACHE_CHUNKS][CACHE_CHUNKS];
uint32_t     s_rays[MAP_VIS_TYPES][MAP_CY][MAP_CX_DWORDS];
Level        s_level[MAP_VIS_TYPES][MAP_VIS_MIP_LEVELS];
uint32_t     s_levelBits[MAP_VIS_TYPES][LEVEL_WORDS];
uint8_t      s_pairOr[65536];
MapVisWindow s_window;
float        s_margin      = MAP_VIS_DEFAULT_MARGIN;
float        s_highestTop  = INF;
float        s_startHeight = INF;
float        s_water       = INF;
bool         s_useVisData  = true;

// Sizes the levels and the pair table once, before any map exists.
struct LevelStorage {
    LevelStorage () {
        for (unsigned type = 0; type < MAP_VIS_TYPES; ++type) {
            unsigned used = 0;
            for (unsigned level = 0; level < MAP_VIS_MIP_LEVELS; ++level) {
                const unsigned cols = MAP_CX >> level;
                ASSERT(cols << level == MAP_CX);
                Level & out = s_level[type][level];
                out.rows    = MAP_CY >> level;
                out.words   = (cols + 31) / 32;
                out.bits    = s_levelBits[type] + used;
                used += out.rows * out.words;
            }
            ASSERT(used == LEVEL_WORDS);
        }
        for (unsigned value = 0; value < 65536; ++value) {
            uint8_t byte = 0;
            for (unsigned k = 0; k < 8; ++k)
                if (value & (3u << (2 * k)))
                    byte |= (uint8_t) (1u << k);
            s_pairOr[value] = byte;
        }
    }
} s_levelStorage;

// The map's extent in tiles, whole chunks.
void MapTiles (const Map & map, uint32_t * tilesX, uint32_t * tilesY) {
    if (map.terrain) {
        *tilesX = map.terrain->dims.x;
        *tilesY = map.terrain->dims.y;
        return;
    }
    const MapRect & rect = map.params.rect;
    auto chunked = [](float extent) {
        const float chunks = std::ceil(std::max(extent, 0.0f) / (MAP_TILE_DIMS * MAP_CHUNK_SIZE));
        return (uint32_t) chunks * MAP_CHUNK_SIZE;
    };
    *tilesX = chunked(rect.x1 - rect.x0);
    *tilesY = chunked(rect.y1 - rect.y0);
}

void FillEntry (Map * map, uint32_t chunkX, uint32_t chunkY, CacheEntry * entry) {
    for (Cell & cell : entry->cells)
        cell = { INF, -INF };
    const uint32_t    x0       = chunkX * MAP_CHUNK_SIZE;
    const uint32_t    y0       = chunkY * MAP_CHUNK_SIZE;
    const MapGridRect vertices = { x0, y0, x0 + MAP_CHUNK_SIZE + 1, y0 + MAP_CHUNK_SIZE + 1 };
    MapGridRect       ground   = {};
    if (map->terrain)
        MapGetVertexRect(&ground);
    if (vertices.x1 <= ground.x1 && vertices.y1 <= ground.y1) {
        for (auto it = MapTileIterInit(vertices); !it.Done(); it.Next()) {
            const float    z  = std::min(*it, 0.0f);
            const unsigned lx = it.X() - x0;
            const unsigned ly = it.Y() - y0;
            for (unsigned cy = (ly ? (ly - 1) / 2 : 0); cy <= std::min(ly / 2, BLOCKS_PER_CHUNK_X - 1); ++cy) {
                for (unsigned cx = (lx ? (lx - 1) / 2 : 0); cx <= std::min(lx / 2, BLOCKS_PER_CHUNK_X - 1); ++cx) {
                    Cell & cell = entry->cells[cy * BLOCKS_PER_CHUNK_X + cx];
                    cell.top    = std::min(cell.top, z);
                    cell.ground = std::max(cell.ground, z);
                }
            }
        }
    } else {
        for (Cell & cell : entry->cells)
            cell = { 0, 0 };
    }
    float heights[CHUNK_CELLS];
    const bool useVisData = s_useVisData && map->visData
                         && MapVisDataChunkHeights(*map->visData, chunkX, chunkY, heights);
    entry->top = INF;
    for (unsigned i = 0; i < CHUNK_CELLS; ++i) {
        Cell & cell = entry->cells[i];
        cell.top -= s_margin;
        if (useVisData && heights[i] < cell.top)
            cell.top = heights[i];
        entry->top = std::min(entry->top, cell.top);
    }
    entry->valid  = true;
    entry->chunkX = chunkX;
    entry->chunkY = chunkY;
}

void RebuildGrid (Map * map) {
    for (auto & row : s_grid)
        for (Cell & cell : row)
            cell = { -FLT_MAX, -FLT_MAX };
    const int32_t * in = s_window.intersection;
    float highest = INF;
    for (int32_t ty = in[1]; ty < in[3]; ty += MAP_CHUNK_SIZE) {
        for (int32_t tx = in[0]; tx < in[2]; tx += MAP_CHUNK_SIZE) {
            const uint32_t chunkX = (uint32_t) tx / MAP_CHUNK_SIZE;
            const uint32_t chunkY = (uint32_t) ty / MAP_CHUNK_SIZE;
            CacheEntry &   entry  = s_cache[chunkY % CACHE_CHUNKS][chunkX % CACHE_CHUNKS];
            if (!entry.valid || entry.chunkX != chunkX || entry.chunkY != chunkY)
                FillEntry(map, chunkX, chunkY, &entry);
            highest = std::min(highest, entry.top);
            const unsigned cellX = (unsigned) (tx - s_window.originX) / MAP_VIS_TILES_PER_BIT_XY;
            const unsigned cellY = (unsigned) (ty - s_window.originY) / MAP_VIS_TILES_PER_BIT_XY;
            for (unsigned y = 0; y < BLOCKS_PER_CHUNK_X; ++y)
                memcpy(&s_grid[cellY + y][cellX], &entry.cells[y * BLOCKS_PER_CHUNK_X],
                       BLOCKS_PER_CHUNK_X * sizeof(Cell));
        }
    }
    for (unsigned i = 0; i < MAP_CX; ++i) {
        s_grid[0][i] = s_grid[MAP_CY - 1][i] = { -INF, -INF };
        s_grid[i][0] = s_grid[i][MAP_CX - 1] = { -INF, -INF };
    }
    s_highestTop = highest == INF ? -FLT_MAX : highest;
}

void SetBit (unsigned type, unsigned x, unsigned y) {
    s_rays[type][y][x >> 5] |= 1u << (x & 31);
}

struct RayState {
    float    h0;
    float    stop;
    float    water;
    float    v;
    float    slope;
    unsigned steps;
    bool     reflecting;
    unsigned firstHidden;
};

// False when the ray ends at this cell.
bool TestCell (RayState * ray, unsigned x, unsigned y) {
    const Cell & cell = s_grid[y][x];
    if (!(ray->v > cell.top)) {
        ray->firstHidden = std::min(ray->firstHidden, ray->steps);
        return true;
    }
    if (ray->v > cell.ground) {
        const float before = ray->slope;
        ray->v             = cell.ground;
        if (ray->v <= ray->stop) {
            if (cell.ground == -FLT_MAX && before > 0)
                SetBit(1, x, y);
            return false;
        }
        ray->slope = (ray->v - ray->h0) / (float) ray->steps;
    }
    SetBit(0, x, y);
    if (ray->v >= ray->water)
        ray->reflecting = true;
    if (ray->reflecting)
        SetBit(1, x, y);
    return true;
}

// From corner (ax, ay) to corner (bx, by); the first step at which it met a
// hidden cell.
unsigned CastRay (float h0, float stop, float water, int ax, int ay, int bx, int by) {
    RayState ray  = { h0, stop, water, h0, INF, 0, false, UINT32_MAX };
    const int dx  = bx - ax;
    const int dy  = by - ay;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps   = xMajor ? std::abs(dx) : std::abs(dy);
    if (!steps)
        return ray.firstHidden;
    const int   majorSign  = (xMajor ? dx : dy) > 0 ? 1 : -1;
    const float minorSlope = (float) (xMajor ? dy : dx) / (float) steps;
    const int   majorStart = xMajor ? ax : ay;
    const float minorStart = (float) (xMajor ? ay : ax);
    auto cap = [](int value) { return (unsigned) std::clamp(value, 0, (int) MAP_CX - 1); };
    for (int k = 0; k < steps; ++k) {
        ray.steps += 1;
        ray.v += ray.slope;
        if (ray.v <= ray.stop)
            break;
        const int   major = majorStart + majorSign * k - (majorSign < 0 ? 1 : 0);
        const float m0    = minorStart + minorSlope * (float) k;
        const float m1    = m0 + minorSlope;
        const int   low   = (int) std::floor(std::min(m0, m1));
        const int   high  = std::max(low, (int) std::ceil(std::max(m0, m1)) - 1);
        const int   entered = minorSlope >= 0 ? low : high;
        const int   across  = minorSlope >= 0 ? high : low;
        auto test = [&](int minor) {
            return xMajor ? TestCell(&ray, cap(major), cap(minor)) : TestCell(&ray, cap(minor), cap(major));
        };
        if (!test(entered))
            break;
        if (across != entered && !test(across))
            break;
    }
    return ray.firstHidden;
}

void CastRays () {
    memset(s_rays, 0, sizeof(s_rays));
    const float h0   = s_startHeight;
    const float stop = std::min(h0, s_highestTop - 1);
    const int   cx   = (int) s_window.cameraX;
    const int   cy   = (int) s_window.cameraY;
    const int   last = (int) MAP_CX - 1;
    int  bx = last, by = cy;
    bool previousNear = false;
    for (unsigned n = 0; n < 4 * (MAP_CX - 1); ++n) {
        const int R = bx > cx || (bx == cx && by < cy) ? 1 : 0;
        const int U = by < cy || (by == cy && bx < cx) ? 1 : 0;
        const unsigned hidden = CastRay(h0, stop, s_water, cx + 1 - U, cy + 1 - R, bx + U, by + R);
        const bool     near   = hidden < NEAR_STEPS;
        if (near || previousNear)
            CastRay(h0, stop, s_water, cx + U, cy + R, bx + 1 - U, by + 1 - R);
        previousNear = near;
        // Down the last column, along the last row, up column 0, along row 0.
        if (bx == last && by < last)
            ++by;
        else if (by == last && bx > 0)
            --bx;
        else if (bx == 0 && by > 0)
            --by;
        else
            ++bx;
    }
}

// Bits first .. end - 1 of word w of a row.
uint32_t SpanMask (unsigned w, int first, int end) {
    const int lo = std::clamp(first - (int) (w * 32), 0, 32);
    const int hi = std::clamp(end - (int) (w * 32), 0, 32);
    if (hi <= lo)
        return 0;
    const uint32_t upTo = hi == 32 ? ~0u : (1u << hi) - 1;
    return upTo & ~((1u << lo) - 1);
}

// Level 0 from the rays inside the view, then each level from the one below.
void BuildLevels (const MapRect & rect) {
    const float    worldX = (float) s_window.originX * MAP_TILE_DIMS + rect.x0;
    const float    worldY = rect.y1 - (float) s_window.originY * MAP_TILE_DIMS;
    const int32_t  col0   = MathFloorInt(worldX / CELL_DIMS);
    const int32_t  rowTop = MathFloorInt(worldY / CELL_DIMS);
    GrCullSpan     spans[MAP_CY];
    GrCullGridLines({ CELL_DIMS, CELL_DIMS }, { rowTop - (int32_t) MAP_CY, rowTop }, spans, nullptr);
    for (unsigned type = 0; type < MAP_VIS_TYPES; ++type) {
        const Level & level0 = s_level[type][0];
        for (unsigned y = 0; y < MAP_CY; ++y) {
            const GrCullSpan & span = spans[MAP_CY - 1 - y];
            for (unsigned w = 0; w < MAP_CX_DWORDS; ++w)
                level0.bits[y * level0.words + w] = s_rays[type][y][w] & SpanMask(w, span.first - col0,
                                                                                   span.end - col0);
        }
        for (unsigned l = 1; l < MAP_VIS_MIP_LEVELS; ++l) {
            const Level & below = s_level[type][l - 1];
            const Level & level = s_level[type][l];
            for (unsigned y = 0; y < level.rows; ++y) {
                const uint32_t * a   = below.bits + 2 * y * below.words;
                const uint32_t * b   = a + below.words;
                uint32_t *       out = level.bits + y * level.words;
                memset(out, 0, level.words * sizeof(uint32_t));
                for (unsigned w = 0; w < below.words; ++w) {
                    const uint32_t both = a[w] | b[w];
                    const uint32_t half = s_pairOr[both & 0xffff] | (uint32_t) s_pairOr[both >> 16] << 8;
                    out[w / 2] |= half << (16 * (w % 2));
                }
            }
        }
    }
}

} // namespace

void MapVisUpdate (Map * map, const MathVec3 & eye, float waterPlane, bool * recomputed, bool * waterInView) {
    ASSERT(map && recomputed && waterInView);
    ASSERT(map == MapGetCurrent());
    *recomputed = false;
    const MapRect & rect = map->params.rect;
    uint32_t tilesX, tilesY;
    MapTiles(*map, &tilesX, &tilesY);
    const float x     = std::clamp(eye.x, rect.x0, std::max(rect.x0, rect.x1));
    const float y     = std::clamp(eye.y, rect.y0, std::max(rect.y0, rect.y1));
    auto        tile  = [](float offset, uint32_t tiles) {
        const int32_t t = MathFloorInt(offset / MAP_TILE_DIMS);
        return std::clamp(t, 0, std::max((int32_t) tiles - 1, 0));
    };
    const int32_t tileX   = tile(x - rect.x0, tilesX);
    const int32_t tileY   = tile(rect.y1 - y, tilesY);
    const int32_t originX = (tileX / (int32_t) MAP_CHUNK_SIZE - (int32_t) CAMERA_CHUNK_X) * (int32_t) MAP_CHUNK_SIZE;
    const int32_t originY = (tileY / (int32_t) MAP_CHUNK_SIZE - (int32_t) CAMERA_CHUNK_X) * (int32_t) MAP_CHUNK_SIZE;
    if (originX != s_window.originX || originY != s_window.originY || s_highestTop == INF) {
        const int32_t span = (int32_t) (WINDOW_CHUNKS * MAP_CHUNK_SIZE);
        s_window.originX   = originX;
        s_window.originY   = originY;
        s_window.intersection[0] = std::max(originX, 0);
        s_window.intersection[1] = std::max(originY, 0);
        s_window.intersection[2] = std::min((int32_t) tilesX, originX + span);
        s_window.intersection[3] = std::min((int32_t) tilesY, originY + span);
        for (int32_t edge : s_window.intersection)
            ASSERT(!(edge % (int32_t) MAP_CHUNK_SIZE));
        *recomputed = true;
        RebuildGrid(map);
        s_startHeight = INF;
    }
    const uint32_t cameraX = (uint32_t) std::clamp((tileX - originX) / 2, 1, (int32_t) MAP_CX - 2);
    const uint32_t cameraY = (uint32_t) std::clamp((tileY - originY) / 2, 1, (int32_t) MAP_CY - 2);
    ASSERT(cameraX >= CAMERA_CHUNK_X * BLOCKS_PER_CHUNK_X && cameraX < (CAMERA_CHUNK_X + 1) * BLOCKS_PER_CHUNK_X);
    ASSERT(cameraY >= CAMERA_CHUNK_X * BLOCKS_PER_CHUNK_X && cameraY < (CAMERA_CHUNK_X + 1) * BLOCKS_PER_CHUNK_X);
    if (cameraX != s_window.cameraX || cameraY != s_window.cameraY || eye.z < s_startHeight
        || waterPlane != s_water) {
        s_window.cameraX = cameraX;
        s_window.cameraY = cameraY;
        s_water          = waterPlane;
        s_startHeight    = eye.z - START_HEADROOM;
        *recomputed      = true;
        CastRays();
    }
    BuildLevels(rect);
    const Level & top = s_level[1][MAP_VIS_MIP_LEVELS - 1];
    *waterInView      = std::any_of(top.bits, top.bits + top.rows * top.words, [](uint32_t w) { return w != 0; });
}

void MapVisReset () {
    for (auto & row : s_cache)
        for (CacheEntry & entry : row)
            entry.valid = false;
    s_highestTop  = INF;
    s_startHeight = INF;
    s_margin      = MAP_VIS_DEFAULT_MARGIN;
}

void MapVisSetMargin (float margin) {
    s_margin = margin;
}

const MapVisWindow & MapVisGetWindow () {
    return s_window;
}

const uint32_t * MapVisGetRays (unsigned visType) {
    ASSERT(visType < MAP_VIS_TYPES);
    return &s_rays[visType][0][0];
}

const uint32_t * MapVisGetLevel (unsigned visType, unsigned visLevel, const uint32_t ** end) {
    ASSERT(visType < MAP_VIS_TYPES);
    ASSERT(visLevel < MAP_VIS_MIP_LEVELS);
    const Level & level = s_level[visType][visLevel];
    if (end)
        *end = level.bits + level.rows * level.words;
    return level.bits;
}

void MapVisSetAllVisible () {
    for (auto & levels : s_level)
        for (Level & level : levels)
            memset(level.bits, 0xff, level.rows * level.words * sizeof(uint32_t));
}

float MapVisCellGround (unsigned x, unsigned y) {
    ASSERT(x < MAP_CX && y < MAP_CY);
    return s_grid[y][x].ground;
}

float MapVisWaterPlane () {
    return s_water;
}

void MapResetVisDebug () {
    s_useVisData = !s_useVisData;
    MapVisReset();
}
