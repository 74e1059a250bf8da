#pragma once
// The map record, its file's chunk kinds and the drivers that create, load,
// bloat and destroy a map chunk kind by chunk kind.

#include <cstdint>

#include "base/rtl/array.h"
#include "base/rtl/file.h"
#include "engine/gr/grmodel.h"
#include "engine/map/map.h"
#include "engine/map/mission/mapmission.h"
#include "engine/map/overlay/ovlocal.h"
#include "engine/map/services/msprogress.h"

enum : unsigned {
    MAP_TYPE_CLIENT = 0,
    MAP_TYPE_EDIT   = 1,
    MAP_TYPE_SERVER = 2,
    MAP_TYPE_FULL   = 3,
    MAP_TYPES       = 4,
};

enum : unsigned {
    MAP_STAGE_RAW   = 0,
    MAP_STAGE_STRIP = 1,
    MAP_STAGE_BLOAT = 2,
    MAP_STAGES      = 3,
};

// Chunk kinds, the index into the chunk table.
enum : unsigned {
    MAP_CHUNK_HEADER      = 0,
    MAP_CHUNK_EDITOR_OLD  = 1,
    MAP_CHUNK_TERRAIN     = 2,
    MAP_CHUNK_ZONES       = 3,
    MAP_CHUNK_PROPS       = 4,
    MAP_CHUNK_OBSOLETE1   = 5,
    MAP_CHUNK_WATER       = 6,
    MAP_CHUNK_MISSION     = 7,
    MAP_CHUNK_PATH        = 8,
    MAP_CHUNK_ENVIRONMENT = 9,
    MAP_CHUNK_LOCATIONS   = 10,
    MAP_CHUNK_OBSOLETE2   = 11,
    MAP_CHUNK_PARAMS      = 12,
    MAP_CHUNK_EDITOR      = 13,
    MAP_CHUNK_COLLISION   = 14,
    MAP_CHUNK_LIGHT       = 15,
    MAP_CHUNK_SHORE       = 16,
    MAP_CHUNK_SIGHT       = 17,
    MAP_CHUNK_SOUND       = 18,
    MAP_CHUNK_CUBEMAP     = 19,
    MAP_CHUNK_VISDATA     = 20,
    MAP_CHUNK_OCCLUDERS   = 21,
    MAP_CHUNK_PATHENGINE  = 22,
    MAP_CHUNK_KINDS       = 23,
};

constexpr unsigned MAP_CHUNK_TYPE_SHIFT  = 24;
constexpr unsigned MAP_CHUNK_STAGE_SHIFT = 28;
constexpr float    MAP_CHUNK_DIMS        = 3072.0f;
constexpr unsigned MAP_RIFF_TYPE_MAP     = 1;
constexpr unsigned MAP_RIFF_TYPE_CLIENT  = 3;

// The container id of a kind's data chunk, or of its dependency list.
uint32_t MapChunkId (unsigned kind, bool dependencies, unsigned stage);

struct MapParams {
    MapRect  rect;
    uint32_t flags;  // bits 24 to 31: the shader level
    uint32_t guid[4];
};

constexpr unsigned MAP_FLAGS_LEVEL_SHIFT   = 24;
constexpr uint32_t MAP_FLAG_SHADER_HIGH    = 0x20;

struct TerrainRecord;
struct PeWrapper;
struct CubeMapSet;
struct MapVisData;
struct Occluders;
struct Environment;
struct Props;
struct Collision;
struct MapSound;
struct Zones;
struct Water;
struct Shore;
struct Sight;

// The graphics models that MapDraw handed the frame, held until the next
// MapUpdate: a component may close one (a prop removed, a terrain chunk or a
// zone's cluster let go) after the draw and before the frame renders.
class CMapDrawHold {
public:
    ~CMapDrawHold () { Release(); }
    void Release ();
    // Replaces models[first...] by held duplicates.
    void Hold (TArray<HGrModel> * models, unsigned first);

private:
    TArray<HGrModel> m_held{ 256 };
};

struct Map {
    uint32_t          type;
    MapParams         params;
    MapMission        mission;
    MapLocations *    locations;
    PathData *        path;
    PeWrapper *       pathEngine;
    Props *           props;
    Sight *           sight;
    TerrainRecord *   terrain;
    Collision *       collision;
    uint32_t          id;
    uint32_t          frameCount;
    MathVec3          eye;
    MathVec3          target;
    MathVec3          up;
    uint32_t          cinematic;
    uint32_t          updateFlags;
    CubeMapSet *      cubeMap;
    uint32_t          pathView;
    Environment *     environment;
    MapLights *       light;
    uint32_t          drawFlags;
    TArray<HGrModel>  renderModels;
    Occluders *       occluders;
    Shore *           shore;
    MapSound *        sound;
    MapVisData *      visData;
    Water *           water;
    Zones *           zones;
    CMapOverlayList   overlays;
    CMapDrawHold      drawHold;
    bool              fallback;  // the default map, made because its file did not load

    Map ();
};

// What a bloat builds from the chunks it has just written, for the kinds
// after them.
struct MapBloatContext {
    MapParams       params;
    Props *         props;
    Zones *         zones;
    TerrainRecord * terrain;
    Collision *     collision;
};

// The current map of the calling thread, null when there is none.
Map * MapGetCurrent ();

Map * MapDataCreate (unsigned type, const MathVec2 & dims, MapProgress * progress);
// Null when a chunk is missing or corrupt (logged).
Map * MapDataLoad (unsigned type, const wchar_t fileName[], unsigned loadFlags, unsigned bytes, const void * data,
                   MapProgress * progress);
// out receives the container of stage targetStage.
bool  MapDataBloat (const wchar_t fileName[], unsigned bytes, const void * data, unsigned type,
                    unsigned targetStage, MapProgress * progress, TArray<uint8_t> * out);
void  MapDataDestroy (Map * map);
// Bloats a downloaded map into stream 1 of its file id.
bool  MapBloatFileProgress (uint32_t fileId, unsigned bytes, const void * data, TArray<uint8_t> * out,
                            MapProgress * progress);

constexpr unsigned MAP_NAME_CHARS = 260;
// A stream of an archive map; null when it cannot be opened, also without a
// default archive or with flags beyond its own.
HFile MapOpenStream (uint32_t fileId, unsigned stream, unsigned flags);
// The name a log line gives a map file: "%#08x" of its file id, else the path.
void  MapPrintName (const wchar_t fileName[], wchar_t out[], unsigned chars);
