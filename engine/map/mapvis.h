#pragma once
// Which ground cells around the camera can be seen, from the terrain's
// heights alone, and which can be seen mirrored in water: bit grids of a
// 400 x 400-cell window with five mip levels. The grids, their chunk cache
// and their markers are process-wide; MapLoad resets them.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/math.h"
#include "engine/gr/grmodel.h"
#include "engine/gr/grtex.h"
#include "engine/services/partition.h"  // the visibility window's sizes

struct Map;

constexpr unsigned MAP_CHUNK_SIZE            = 32;   // tiles a chunk side
constexpr float    MAP_TILE_DIMS             = 96.0f;
constexpr unsigned BLOCKS_PER_CHUNK_X        = MAP_CHUNK_SIZE / MAP_VIS_TILES_PER_BIT_XY;
constexpr unsigned MAP_CY                    = 400;
constexpr unsigned MAP_CX_DWORDS             = (MAP_CX + 31) / 32;
constexpr unsigned MAP_VIS_TYPES             = 2;  // 0 seen, 1 seen mirrored in water
constexpr float    MAP_VIS_DEFAULT_MARGIN    = 240.0f;

// Tile coordinates of the window: rows run from the map rect's y1 edge.
struct MapVisWindow {
    int32_t  originX;
    int32_t  originY;
    int32_t  intersection[4];  // x0, y0, x1, y1 in tiles, x1 and y1 exclusive
    uint32_t cameraX;          // the camera's cell in the window
    uint32_t cameraY;
};

// Invalidates the chunk cache, marks every marker stale, margin 240.
void MapVisReset ();
// The VisData chunk's headroom above the terrain.
void MapVisSetMargin (float margin);
// map: the thread's current map, whose ground the chunk cache reads through
// the map's own forwards. waterPlane: the water's z (+infinity without water).
void MapVisUpdate (Map * map, const MathVec3 & eye, float waterPlane, bool * recomputed, bool * waterInView);
// Every bit of every level set, so that a frame culls nothing.
void MapVisSetAllVisible ();
const MapVisWindow & MapVisGetWindow ();
// The first u32 of a level: (400 >> level) rows of (cols + 31) / 32 words.
const uint32_t * MapVisGetLevel (unsigned visType, unsigned visLevel, const uint32_t ** end);
// The rays' bits before the view's culling: 400 rows of 13 words.
const uint32_t * MapVisGetRays (unsigned visType);
// Switches the use of VisData tops off or on, then resets.
void MapResetVisDebug ();
// The lowest ground of a window cell (-FLT_MAX off the map) and the water
// plane of the last casting.
float MapVisCellGround (unsigned x, unsigned y);
float MapVisWaterPlane ();

// The debug picture: the 256 x 256 cells around the camera as a texture
// drawn over the screen, and the outlines of the cells near the camera.
constexpr unsigned MAP_VIS_DEBUG_CX = 256;
void       MapVisDebugBuild (Map * map);
// Adds the cell outlines; the quad keeps its own projection, so it joins the
// list after the frustum is set.
void       MapVisDebugDraw (TArray<HGrModel> * models);
HGrModel   MapVisDebugQuad ();
void       MapVisDebugRelease ();
// RGB565, one texel a cell; null while there is no picture.
HGrTexture MapVisDebugTexture ();

// The map's VisData: per chunk an offset into heights (-1 none), then the
// run-length records they point to.
struct MapVisData {
    uint32_t        chunksX;
    uint32_t        chunksY;
    TArray<uint8_t> heights;
};

// Null for a block that does not read; margin receives its headroom.
MapVisData * MapVisDataImport (unsigned bytes, const void * data, float mapWidth, float mapHeight, float * margin);
void         MapVisDataDestroy (MapVisData * visData);
// The chunk's 256 cell heights in row order (+infinity: none); false when the
// chunk has no record.
bool         MapVisDataChunkHeights (const MapVisData & visData, unsigned chunkX, unsigned chunkY, float out[256]);
