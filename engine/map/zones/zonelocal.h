#pragma once
// The zones' records, shared by the files of engine/map/zones only.

#include "engine/map/zones/zones.h"

#include "base/rtl/hash.h"
#include "base/rtl/random.h"
#include "engine/gr/grtex.h"
#include "engine/model/modelinst.h"
#include "engine/services/partition.h"

#include <unordered_set>

constexpr float    ZONE_CELL_SIZE     = 96.0f;
constexpr unsigned ZONE_CHUNK_CELLS   = 32;  // a terrain chunk's side
constexpr float    ZONE_COVERAGE_SIZE = 192.0f;
constexpr unsigned ZONE_MAX_VERTICES  = 100;
constexpr unsigned ZONE_MAX_FILES     = 256;   // a prop keeps its file index in a byte
constexpr uint32_t ZONE_DEF_ID_LIMIT  = 0x10000;  // ids from a file; the table grows to the largest
// Coverage cells of the largest terrain (4096 tiles a side).
constexpr double   ZONE_COVERAGE_CELL_LIMIT = 2048.0 * 2048.0;
constexpr unsigned ZONE_PATTERNS      = 5;
constexpr float    ZONE_MAX_SCALE_VAR = 0.5f;
constexpr unsigned ZONE_GROUP_GROWTH  = 8192;
constexpr unsigned ZONE_BUFFER_GROWTH = 16384;
constexpr unsigned ZONE_EYE_JUMP      = 32;  // level-0 cells
constexpr float    ZONE_FADE_TIMER    = 1.5f;
constexpr unsigned ZONE_DRAW_LAYER    = 8;
constexpr unsigned ZONE_MODEL_IMPOSTOR_OPTION = 0x40;  // creation flag of a fully lit model
constexpr unsigned ZONE_PARTITION_TILES = 16;
constexpr unsigned ZONE_PARTITION_CELLS = 256;  // a side, at most
constexpr float    ZONE_WORLD_LIMIT     = 16777216.0f;

// Chunk tags of the zone data block.
constexpr unsigned ZONES_TAG_DEFS      = 1;
constexpr unsigned ZONES_TAG_MODELS    = 2;
constexpr unsigned ZONES_TAG_ZONES     = 3;
constexpr unsigned ZONES_TAG_COVERAGE  = 4;

// File flags of a definition's models.
enum : uint32_t {
    ZONE_FILE_NO_HEIGHT_TEST  = 0x1,
    ZONE_FILE_NOT_COLLECTED   = 0x2,
    ZONE_FILE_TILT            = 0x4,
    ZONE_FILE_STEEP_ONLY      = 0x8,
    ZONE_FILE_FLAT_ONLY       = 0x10,
    ZONE_FILE_TILT_BLEND      = 0x20,
    ZONE_FILE_AT_REFERENCE    = 0x40,
    ZONE_FILE_BELOW_REFERENCE = 0x80,
    ZONE_FILE_DEEP_BELOW      = 0x100,
    ZONE_FILE_ON_TILE_2       = 0x200,
    ZONE_FILE_ONLY_TILE_40    = 0x400,
    ZONE_FILE_SHRINK_ONLY     = 0x800,
};
constexpr uint32_t ZONE_TILE_NO_ZONES   = 0x2;
constexpr uint32_t ZONE_TILE_ZONES_ONLY = 0x40;

// The cell word: index | slot mask << 24 | count << 29.
constexpr uint32_t ZONE_CELL_INDEX_MASK = 0xFFFFFF;
constexpr unsigned ZONE_CELL_MASK_SHIFT = 24;
constexpr unsigned ZONE_CELL_COUNT_SHIFT = 29;

struct ZoneModelInfo : THashKeyStrCopyI {
    explicit ZoneModelInfo (const wchar_t name[]) : THashKeyStrCopyI(name) {}

    float     radius          = 0;
    float     height          = 0;
    float     visibleDistance = 3000;
    uint32_t  noOcclusion     = 0;
    THashLink link;
};

struct ZoneGroundcoverModel : THashKeyStrCopyI {
    explicit ZoneGroundcoverModel (const wchar_t name[]) : THashKeyStrCopyI(name) {}

    uint32_t  id     = 0;
    uint32_t  width  = 0;
    uint32_t  height = 0;
    THashLink link;
};

// One model file of a layer.
struct ZoneFile {
    float           probability;  // cumulative
    uint32_t        flags;
    const wchar_t * name;         // the zones' name table
    void *          model;        // ZoneModelInfo (levels 1 to 4) or ZoneGroundcoverModel, null until used
    float           fadeDistance; // 0 until used
};

struct ZoneLayer {
    uint32_t   mipLevel;
    uint32_t   fadeBand;
    float      fadeDistance;
    float      size;
    float      radius;
    float      density;
    float      scale;
    uint32_t   pattern;
    uint32_t   fileCount;
    ZoneFile * files;
};

// Keyed by its name (null when it has none).
struct ZoneDef : THashKeyStrCopyI {
    explicit ZoneDef (const wchar_t name[]) : THashKeyStrCopyI(name) {}

    THashLink           link;
    uint32_t            id;
    uint32_t            refCount;
    uint32_t            layerCount;
    TArray<ZoneLayer>   layers{ 4 };
    TArray<ZoneFile>    files{ 8 };
};

struct ZoneBspNode {
    float   originX, originY;
    float   dirX, dirY;
    int32_t inside;   // -1: leaf, inside
    int32_t outside;  // -1: leaf, outside
};

struct ZoneCoverageRect {
    int32_t cx0, cy0, cx1, cy1;
};

namespace IZones {
struct Zone {
    uint32_t         coverageOffset = 0;
    ZoneCoverageRect coverageRect = {};
    int32_t          bspRoot = -1;
    ZoneDef *        def = nullptr;
    PartitionEntry   entry;
    uint32_t         seed = 0;
    float            altitude = 0;
    uint32_t         vertexCount = 0;
    uint32_t         firstVertex = 0;
};
} // namespace IZones

// One placed model. A free group chains the next free group through its
// first record's word.
struct ZoneProp {
    union {
        HModel    model;  // levels 1 to 4; null while placements are collected
        uintptr_t word;   // level 0: the groundcover model's id; free: the next free group
    };
    uint8_t           mipLevel;
    uint8_t           fileIndex;
    MathVec3          position;
    MathVec3          forward;
    MathVec3          up;
    float             fadeTimer;
    float             opacity;
    const ZoneLayer * layer;
    int32_t           frameStamp;
};

// Groundcover: one combined model (a cluster) per 4 × 4 block of level-0
// cells, every groundcover model's texture packed into one atlas.
constexpr unsigned ZONE_ATLAS_CLASSES = 17;
constexpr unsigned ZONE_BLOCK_CELLS   = 4;

enum : uint8_t {
    CLUSTER_FLAG_WIND          = 0x1,
    CLUSTER_FLAG_MULTITEXTURED = 0x2,
};
constexpr uint32_t ZONE_GROUNDCOVER_WIND = 0x1;  // a model's cluster flag: it sways

// The block of a level-0 cell, rounded toward minus infinity.
inline int32_t ZoneBlockOf (int32_t cell) {
    constexpr int32_t side = (int32_t) ZONE_BLOCK_CELLS;
    return cell >= 0 ? cell / side : -((-cell + side - 1) / side);
}

// Entry k of the groundcover table: the model with id k (entry 0 empty).
struct ZoneGroundcoverEntry {
    HGrGeoset geoset;
    float     texRows[2][3];  // (w / W, 0, x / W) and (0, h / H, y / H)
    uint32_t  flags;
};

struct ZoneCluster {
    float    centreX, centreY;
    float    altitude;
    float    lightOffsetX, lightOffsetY;
    HGrModel model;  // null without groundcover
    uint8_t  alpha;
    uint8_t  flags;
    int32_t  x0, y0;  // the block's low cell
};

struct ZoneCellRect {
    int32_t x0, y0, x1, y1;  // half open; all zero when empty
};

struct ZoneLevel {
    ZoneCellRect     active = {};
    ZoneCellRect     bounds = {};
    TArray<uint32_t> cells{ 64 };
    uint32_t         sideX = 0, sideY = 0;
    int32_t          originX = 0, originY = 0;
    int32_t          offsetX = 0, offsetY = 0;
};

struct ZoneMap {
    MathRect             rect = {};
    uint32_t             flags = 0;
    ZoneLevel            levels[ZONE_LEVEL_COUNT];
    MathVec3             eye = {};
    MathVec3             target = {};
    MathVec3             direction = {};
    float                distance = 0;
    uint32_t             m_propsInvalid = 1;
    uint32_t             occlusionFadeOff = 0;
    uint32_t             rangeScale = 1;
    TArray<ZoneProp>     groups[SLOTS_PER_CHUNK] = { TArray<ZoneProp>(ZONE_GROUP_GROWTH), TArray<ZoneProp>(ZONE_GROUP_GROWTH),
                                                 TArray<ZoneProp>(ZONE_GROUP_GROWTH), TArray<ZoneProp>(ZONE_GROUP_GROWTH),
                                                 TArray<ZoneProp>(ZONE_GROUP_GROWTH) };
    int32_t              freeGroup[SLOTS_PER_CHUNK];
    TArray<ZoneProp *>   normalList{ 64 };
    TArray<ZoneProp *>   reflectList{ 64 };
    TArray<HGrModel>     drawn{ 16 };  // the graphics models of the prop being drawn

    // Groundcover clusters: a ring of blocks indexed by block coordinates.
    TArray<ZoneCluster>          clusters{ 64 };
    uint32_t                     blockSide = 0;
    TArray<ZoneCluster *>        normalClusters{ 64 };
    TArray<ZoneCluster *>        reflectClusters{ 64 };
    TArray<ZoneGroundcoverEntry> groundcoverTable{ 16 };
    HGrTexture                   atlas = nullptr;
    float                        windPhase = 0;
    int32_t                      windConstant = -1;
    bool                         programProbed = false;
    bool                         groundcoverReady = false;
};

// A zone that covers a cell, with one of its definition's layers.
struct ZoneTriple {
    IZones::Zone *    zone;
    const ZoneLayer * layer;
    unsigned          coverage;  // 1 partly, 3 wholly
};

struct Zones {
    // Definitions: slot 0 stays null; freed ids are reused last first.
    TArray<ZoneDef *>                            m_defArray{ 16 };
    TArray<uint32_t>                             freeIds{ 16 };
    THash<ZoneDef, THashKeyStrI>                 defNames{ &ZoneDef::link };
    // Grows with every definition created or deleted.
    uint32_t                                     defChanges = 0;
    THash<ZoneModelInfo, THashKeyStrI>           modelInfos{ &ZoneModelInfo::link };
    THash<ZoneGroundcoverModel, THashKeyStrI>    groundcover{ &ZoneGroundcoverModel::link };
    TArray<wchar_t *>                            names{ 16 };
    ZoneMap                                      map;

    TArray<IZones::Zone *>                       zones{ 64 };
    TArray<MathVec2>                             vertices{ ZONE_BUFFER_GROWTH };
    TArray<uint8_t>                              coverage{ ZONE_BUFFER_GROWTH };
    TArray<ZoneBspNode>                          nodes{ ZONE_BUFFER_GROWTH };
    Partition                                    partition;
    TerrainRecord *                              terrain = nullptr;
    TArray<IZones::Zone *>                       m_reusableZoneArray{ 16 };
    TArray<ZoneTriple>                           m_reusableLayerArray{ 16 };

    // Placement collection: the output, and the cells reported so far.
    TArray<ZonePlacement> *                      collector = nullptr;
    bool                                         skipZeroRadius = false;
    std::unordered_set<uint64_t>                 reportedCells;
};

// ---------------------------------------------------------------------------
// Definitions and model records (zonedef.cpp)
// ---------------------------------------------------------------------------

struct ZoneDefParams {
    uint32_t          id;  // 0: the next free id
    const wchar_t *   name;
    uint32_t          layerCount;
    const ZoneLayer * layers;  // files ignored
    uint32_t          fileCount;
    const ZoneFile *  files;   // names set, models null
};

// False when the id is taken or out of range, or a layer breaks the data's
// rules (scale variation, pattern, file count).
bool            ZoneDefCreate (Zones * zones, const ZoneDefParams & params);
void            ZoneDefAddRef (ZoneDef * def);
void            ZoneDefRelease (ZoneDef * def);
void            ZoneDefFreeUnused (Zones * zones);
// The named definition, or null.
ZoneDef *       ZoneDefFind (Zones * zones, const wchar_t name[]);
// The level of a layer of the given size.
unsigned        ZoneLevelOfSize (float size);
// R(L) for a range scale, in units.
unsigned        ZoneLevelRange (unsigned level, unsigned rangeScale);
ZoneModelInfo * ZoneModelInfoGet (Zones * zones, const wchar_t name[]);
// Replaces the groundcover table: the names in order with their texture size codes.
void            ZoneGroundcoverRegister (Zones * zones, unsigned count, const wchar_t * const names[],
                                         const uint8_t sizeCodes[]);
ZoneGroundcoverModel * ZoneGroundcoverFind (Zones * zones, const wchar_t name[]);

// ---------------------------------------------------------------------------
// Polygons, coverage and BSP (zonebsp.cpp)
// ---------------------------------------------------------------------------

// Adds a polygon of at least three vertices with its BSP and, when stored is
// null, its rasterized coverage. Without a partition (a bloat) the zone is
// not linked. Definition id 0 or an unknown one adds no definition.
IZones::Zone * ZoneAdd (Zones * zones, uint32_t defId, unsigned vertexCount, const MathVec2 vertices[],
                        uint32_t seed, float altitude, const uint32_t * storedOffset,
                        const ZoneCoverageRect * storedRect);
void           ZonesReleaseAll (Zones * zones);
int            ZoneBspPointInside (const Zones * zones, const IZones::Zone * zone, const MathVec2 & point);
int            ZoneDiscInZone (const Zones * zones, const IZones::Zone * zone, const MathVec2 & centre, float radius);
// The 2-bit coverage value of a coverage cell inside the zone's rect.
unsigned       ZoneCoverageValue (const Zones * zones, const IZones::Zone * zone, int32_t x, int32_t y);

// ---------------------------------------------------------------------------
// The zone map (zonemap.cpp) and population (zonepopulate.cpp)
// ---------------------------------------------------------------------------

// Null for a rect wider than the partition holds; a bloat's record has no
// partition.
Zones *    ZonesCreateRecord (const MathRect & rect, uint32_t mapFlags, bool partition);
void       ZoneMapInit (ZoneMap * map, const MathRect & rect, uint32_t flags);
// Clears every window: models closed, groups freed.
void       ZoneMapClearAll (Zones * zones);
// C(L) for the map's range scale.
float      ZoneCullDistance (const ZoneMap & map, unsigned level);
// Window radius W(L) in cells.
unsigned   ZoneWindowRadius (unsigned level, unsigned rangeScale);
// The cell's word, 0 when it lies outside the level's active window.
uint32_t   ZoneCellWord (const ZoneMap & map, unsigned level, int32_t x, int32_t y);
ZoneProp * ZoneCellProps (ZoneMap * map, uint32_t word);
// Stores count props as one group in a cell of the active window.
void       ZoneCellStore (ZoneMap * map, unsigned level, int32_t x, int32_t y, uint32_t slotMask, unsigned count,
                          const ZoneProp props[]);
// The part of r inside bounds; all zero when empty.
ZoneCellRect ZoneRectClip (const ZoneCellRect & r, const ZoneCellRect & bounds);
bool         ZoneRectEqual (const ZoneCellRect & a, const ZoneCellRect & b);
// Sets a level's active window to the rect, clearing and filling the difference.
void       ZoneLevelSetRect (Zones * zones, unsigned level, const ZoneCellRect & rect);
// The window of radius W(L) around the cell, clipped to the level's bounds.
void       ZoneLevelSetWindow (Zones * zones, unsigned level, int32_t cx, int32_t cy);

void       ZonePopulateCell (Zones * zones, unsigned level, int32_t x, int32_t y);
// With an output array the population only collects placements, each cell's
// once (skipping radius 0 when asked); null ends collecting and forgets the
// cells reported.
void       ZonePlacementCollector (Zones * zones, TArray<ZonePlacement> * placementArray, bool skipZeroRadius);
// Opacity by distance alone: the start of a new prop.
float      ZoneDistanceOpacity (const ZoneMap & map, const ZoneProp & prop, float * dist2, float * fadeStart);

// ---------------------------------------------------------------------------
// Groundcover clusters (zoneatlas.cpp, zonecluster*.cpp)
// ---------------------------------------------------------------------------

Coord2u ZoneAtlasClassSize (unsigned sizeClass);
// Places the textures of these sizes in one atlas. Over budget: logged,
// every place (0, 0), a 2048 × 2048 atlas, false.
bool    ZoneAtlasPack (unsigned count, const Coord2u sizes[], Coord2u places[], Coord2u * atlasSize);

// Whether every groundcover name of the definitions in use has a record of
// its texture size; logs the first that has none.
bool          ZoneGroundcoverNamesKnown (Zones * zones);
// The groundcover table and atlas, once, before level 0 first fills. Only on
// the drawing thread: a bloat's zones never draw and never make them.
void          ZoneClusterInit (Zones * zones);
void          ZoneClustersRelease (ZoneMap * map);
// Frees the storage of the build's process-wide prop list.
void          ZoneClusterScratchFree ();
// The ring entry of the block that holds cell (x, y) of level 0.
ZoneCluster * ZoneClusterAt (ZoneMap * map, int32_t x, int32_t y);
// Rebuilds the blocks that a change of level 0's window from old to now
// touched, after the fill; the blocks it left lose their models.
void          ZoneClustersRefresh (Zones * zones, const ZoneCellRect & old, const ZoneCellRect & now);
void          ZoneClusterBuild (Zones * zones, int32_t x0, int32_t y0, ZoneCluster * cluster);
void          ZoneClusterFade (const ZoneMap & map, ZoneCluster * cluster);
void          ZoneClusterLightTransform (ZoneCluster * cluster);
void          ZoneWindUpdate (ZoneMap * map, float elapsedSeconds, float windRate);
// D and F of the fade, in units.
void          ZoneClusterFadeRange (unsigned rangeScale, float * end, float * start);
// The block's material; sets CLUSTER_FLAG_MULTITEXTURED in *flags when it
// takes the light texture (may be null), and CLUSTER_FLAG_WIND with it for
// the wind variant.
HGrMaterial   ZoneClusterMaterial (ZoneMap * map, HGrTexture light, bool wind, uint8_t * flags);
