#pragma once
// The terrain of a map: a height field of (dims.x + 1) x (dims.y + 1)
// vertices 96 units apart, cut into chunks of 32 x 32 cells, with tile ids,
// sun intensities and shadows. Created empty from the map rect or imported
// from the map's bloated terrain data; TrnBloat turns stripped data into
// bloated data. Data from a file is checked, never asserted on.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "base/rtl/math.h"
#include "engine/gr/grgeo.h"
#include "engine/map/map.h"
#include "engine/terrain/trnchunk.h"
#include "engine/terrain/trnmap.h"
#include "engine/terrain/trntask.h"
#include "engine/terrain/trntex.h"
#include "engine/terrain/trnupdate.h"

struct MapProgress;

constexpr uint32_t TERRAIN_TYPE_CLIENT     = 0;
constexpr uint32_t TRN_FLAG_FLOOR_AT_ZERO  = 0x01;
constexpr uint32_t TRN_FLAG_SHINY_TEXTURE  = 0x08;
constexpr uint32_t TRN_FLAG_ALT_MATERIALS  = 0x20;
constexpr float    TRN_RIGHT_ANGLE         = 1.5707964f;

struct TerrainRecord {
    uint32_t     type;
    TrnCoord     dims;
    TrnCoord     chunkDims;
    uint32_t     flags;
    MapRect      rect;
    TrnMapMgr      mapMgr;
    TrnChunkMgr    chunkMgr;
    uint32_t       range;  // view range in chunks
    TrnTaskMgr     taskMgr;
    TrnTexturing   texturing;
    TrnUpdateState update;

    TerrainRecord (TrnCoord dims, uint32_t flags, const MapRect & rect);
    TerrainRecord (const TerrainRecord &) = delete;
    TerrainRecord & operator= (const TerrainRecord &) = delete;
    ~TerrainRecord ();
};

// Every entry point's check of its terrain.
inline void TrnValidate (const TerrainRecord * terrain) {
    ASSERT(terrain && "terrainPtr");
    ASSERT(terrain->type == TERRAIN_TYPE_CLIENT && "terrainPtr->type == TERRAIN_TYPE_CLIENT");
}

// Vertex dims from a map rect: the nearest vertex counts raised to multiples
// of 32, 0 giving 64; the grid hangs from the rect's top-left corner. False
// for a negative or non-finite extent or dims past 4096.
bool TrnCalcDims (const MapRect & mapRect, TrnCoord * dims, MapRect * terrainRect);

// Null when the rect gives no valid dims.
TerrainRecord * TrnCreateEmpty (const MapRect & mapRect, uint32_t flags);
// dependencies: zero-terminated paths ended by an empty one. Null when the
// data do not make a terrain (logged).
TerrainRecord * TrnImport (const MapRect & mapRect, uint32_t flags, unsigned bytes, const void * data,
                           const wchar_t dependencies[], MapProgress * progress);
// Appends the bloated form of stripped data to out; 0 on failure, with what
// was appended before the failing step left in out.
int             TrnBloat (const MapRect & mapRect, unsigned bytes, const void * data, MapProgress * progress,
                          TArray<uint8_t> * out);
void            TrnDestroy (TerrainRecord * terrain);

// The per-frame update: follows the eye, then, unless doWork is 0, runs the
// frame's share of the queued tasks.
void TrnUpdate (TerrainRecord * terrain, const MathVec3 & eye, const MathVec3 & target, int doWork);
constexpr unsigned TRN_PASS_MAIN       = 0;
constexpr unsigned TRN_PASS_REFLECTION = 1;
// Appends the models of the visible, built chunks of a pass (the map's
// visibility level 4); the terrain keeps their references.
void TrnDraw (TerrainRecord * terrain, unsigned pass, TArray<HGrModel> * models);

// Process-wide, with or without a terrain: 1 reflections (below
// MAP_PREF_REFLECTIONS_TERM), 2 texture quality (below
// MAP_PREF_TEX_QUALITY_TERM); other prefs are ignored.
void     TrnPrefSet (unsigned pref, unsigned value);
unsigned TrnPrefGet (unsigned pref);
// Brings a terrain to the stored preferences.
void TrnApplyPrefs (TerrainRecord * terrain);

// Ground queries. Circles are footprints {x, y, radius} in world units,
// radius at least 0 and taken as at least 1 by the altitude queries;
// normals are unit vectors with z pointing down (up from the ground). With
// TRN_FLAG_FLOOR_AT_ZERO the plane z = 0 bounds the ground from below. The
// queries share scratch memory and do not nest; those that read drawn
// triangles may first run a chunk's queued tasks.

// 1 when the circle touches the ground: the highest ground under it (the
// smallest z) and, when asked, the mean normal of the triangles touched.
// 0 with altitude 0 otherwise; the normal is left alone when the circle's
// square misses the terrain rect.
int  TrnQueryAltitude (TerrainRecord * terrain, const MathCircle & circle, float * altitude, MathVec3 * normal);
// The same on the triangles drawn; chunks without them read the full grid.
int  TrnQueryAltitudeLod (TerrainRecord * terrain, const MathCircle & circle, float * altitude);
// The normal of the full-grid triangle under the point; (0, 0, -1) off the terrain.
void TrnQueryNormal (TerrainRecord * terrain, const MathVec2 & point, MathVec3 * normal);
// The weighted mean of the vertex normals within a radius of 96 or more,
// else TrnQueryNormal at the centre; (0, 0, -1) off the terrain.
void TrnQueryNormalCircle (TerrainRecord * terrain, const MathCircle & circle, MathVec3 * normal);

// The ground's triangles under a circle, or under a quad (four corners
// clockwise), in world space as a geoset of their own, from the chunks of
// the visible rect: *geoset and *checksum are kept when the triangles are
// those of the checksum (*changed 0); else the geoset is replaced, or
// removed (null, checksum 0) when there are none or too many for one index
// list (logged), and *changed is 1.
void TrnGetCircleGeoset (TerrainRecord * terrain, const MathCircle & circle, HGrGeoset * geoset, uint32_t * checksum,
                         uint32_t * changed);
void TrnGetQuadGeoset (TerrainRecord * terrain, const MathVec2 corners[4], HGrGeoset * geoset, uint32_t * checksum,
                       uint32_t * changed);

// 1 on a hit at start + t x dir; on entry t is the largest factor wanted,
// capped at 40000. On a miss t is left alone.
int TrnQueryIntersect (TerrainRecord * terrain, const MathVec3 & start, const MathVec3 & dir, float * t);
// 1 on a hit at start + t x (end - start), t in [0, 1].
int TrnQueryIntersectSimple (TerrainRecord * terrain, const MathVec3 & start, const MathVec3 & end, float * t);
// Appends the points where the segment a -> b crosses the drawn triangles
// (at least two points: the ends at z = 0 when nothing else); 1 when the
// segment meets the terrain rect.
int TrnQueryLineVertices (TerrainRecord * terrain, const MathVec2 & a, const MathVec2 & b,
                          TArray<MathVec3> * lineVertices);

// Element 0 a chunk (3072 units a side), 1 a cell (96).
void TrnGetElementDims (MathVec2 * size, unsigned element);
// 1 with the nearest vertex when the point lies within half a cell of the grid.
int  TrnGetVertexCoord (const TerrainRecord * terrain, const MathVec2 & point, TrnCoord * coord);
// {0, 0, dims.x + 1, dims.y + 1}.
void TrnGetVertexRect (MapGridRect * rect, const TerrainRecord * terrain);
// The vertices (end exclusive) of a world rect moved to centre on a vertex,
// clipped to the terrain; an alignment above 1 (a power of two) widens them
// to its multiples within dims. centre and size (may be null): the centre's
// vertex and the vertex counts across before clipping. 1 when not empty.
int  TrnQueryVertexRect (const TerrainRecord * terrain, const MapRect & worldRect, unsigned alignment,
                         MapGridRect * vertexRect, TrnCoord * centre, TrnCoord * size);
// The light map of the vertex's chunk, a new reference (null when it has
// none), with its detail class (may be null).
HGrTexture TrnGetLightTexture (TerrainRecord * terrain, TrnCoord coord, unsigned * level);
// True when the light map under the point is fully lit.
bool TrnIsPointFullyLit (TerrainRecord * terrain, const MathVec2 & point);

void TrnSetRange (TerrainRecord * terrain, float farDistance);
// Radians; relights the terrain.
void TrnSetSunAngle (TerrainRecord * terrain, float angle);

// Row iterators over a vertex rect {x0, y0, x1, y1}, x1 and y1 exclusive,
// within the (dims.x + 1) x (dims.y + 1) vertices.
MapBlockGridIter<float>   TrnHeightIterInit (TerrainRecord * terrain, const MapGridRect & rect);
MapBlockGridIter<uint8_t> TrnTileIdIterInit (TerrainRecord * terrain, const MapGridRect & rect);

const uint32_t * TrnGetTileFlagsTable (TerrainRecord * terrain, unsigned * count);
uint32_t         TrnGetTileFlags (TerrainRecord * terrain, TrnCoord vertex);
void             TrnSetTileFlags (TerrainRecord * terrain, unsigned count, const uint32_t values[]);
void             TrnSetTileTypes (TerrainRecord * terrain, unsigned count, const uint8_t values[]);
// Rows of dims.x heights for the vertices without the border.
void             TrnCopyHeightField (TerrainRecord * terrain, TrnCoord * dims, TArray<float> * heights);
struct TrnChunkBox {
    float x0, y0, x1, y1;
    float zmin, zmax;
};

// The world box of a chunk with its height range.
void             TrnGetChunkBox (const TerrainRecord * terrain, TrnCoord chunk, TrnChunkBox * box);
// Over a chunk rect {x0, y0, x1, y1}, x1 and y1 exclusive.
void             TrnComputeHeightRanges (TerrainRecord * terrain, const MapGridRect & chunks);

constexpr unsigned TRN_SPLIT_BOXES = 341;
// The error of each splittable box of a chunk, breadth first (children of
// box b are 4b + 1 .. 4b + 4: north-west, north-east, south-west, south-east).
void TrnChunkComputeNodeErrors (TerrainRecord * terrain, TrnCoord chunk, uint8_t errors[TRN_SPLIT_BOXES]);

// 0..255 for a vertex from its neighbours' heights; lightDir.y must be 0.
unsigned TrnVertexIntensity (float above, float left, float centre, float right, float below,
                             const MathVec3 & lightDir);
// heights: dims.x x dims.y, row-major; appends one byte a vertex, row-major.
void     TrnIntensityGrid (TrnCoord dims, const MathVec3 & lightDir, const float heights[], TArray<uint8_t> * out);
// Clipped to the vertex grid.
void     TrnIntensityUpdateRect (TerrainRecord * terrain, const MapGridRect & vertices);
