// The chunk table of map files and the drivers that walk a map type's order
// list over it. Map files are downloaded: a chunk that is missing or does not
// read fails the whole load or bloat with one log line.

#include "engine/map/mapdata.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/str.h"
#include "base/services/riff.h"
#include "engine/event/event.h"
#include "engine/map/collision/collapi.h"
#include "engine/map/mapcomponents.h"
#include "engine/map/mapparams.h"
#include "engine/map/props/props.h"
#include "engine/map/zones/zones.h"
#include "engine/model/model.h"
#include "engine/path/path.h"
#include "engine/terrain/terrain.h"
#include "engine/terrain/trntable.h"

#include <cstring>
#include <new>

namespace {

// The map's start-up initialiser: the terrain's static tables exist before
// any map, so before any terrain.
struct CMapStartup {
    CMapStartup () {
        TrnTableInitBoxes();
        TrnTableInitLeafOrder();
        TrnTableInitLevels();
    }
} s_mapStartup;

} // namespace

namespace {

using FChunkCreate  = void (*)(const MathVec2 & dims, unsigned type, unsigned stage, MapProgress * progress, Map * map);
using FChunkDestroy = void (*)(unsigned stage, Map * map);
using FChunkLoad    = int (*)(unsigned stage, const wchar_t fileName[], unsigned type, unsigned loadFlags,
                              unsigned bytes, const void * data, const wchar_t dependencies[], MapProgress * progress,
                              Map * map);
using FChunkBloat   = int (*)(unsigned stage, unsigned type, unsigned bytes, const void * data,
                              const wchar_t dependencies[], MapBloatContext * context, MapProgress * progress,
                              TArray<uint8_t> * out);

struct ChunkInfo {
    FChunkCreate    create;
    FChunkDestroy   destroy;
    FChunkLoad      load;
    FChunkBloat     bloat;
    const wchar_t * name;
};

struct ListEntry {
    unsigned id;
    unsigned flags;  // bit 0: a bloat leaves the kind's dependency list unread
};

struct OrderList {
    const ListEntry * entries;
    unsigned          count;
    unsigned          stage;
    unsigned          riffType;
};

constexpr unsigned LIST_FLAG_NO_DEPENDENCIES = 1;

const wchar_t * const s_stageText[MAP_STAGES] = { L"Raw", L"Stripped", L"Bloated" };
const wchar_t * const s_typeText[2]           = { L"Data", L"Dependencies" };

// ---------------------------------------------------------------------------
// Routines of the kinds this module owns and of the terrain and path
// ---------------------------------------------------------------------------

int HeaderLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data, const wchar_t[],
                MapProgress *, Map *) {
    return MapHeaderLoad(bytes, data) ? 1 : 0;
}

void ParamsCreate (const MathVec2 & dims, unsigned, unsigned, MapProgress *, Map * map) {
    MapParamsCreate(dims, &map->params);
    ModelSetShaderQuality(1);
}

int ParamsLoad (unsigned, const wchar_t fileName[], unsigned, unsigned, unsigned bytes, const void * data,
                const wchar_t[], MapProgress *, Map * map) {
    return MapParamsLoad(fileName, bytes, data, &map->params) ? 1 : 0;
}

// Copied as it is; the bloat reads it for the kinds after it.
int ParamsBloat (unsigned, unsigned, unsigned bytes, const void * data, const wchar_t[], MapBloatContext * context,
                 MapProgress *, TArray<uint8_t> *) {
    return MapParamsLoad(MAP_PARAMS_BLOAT_NAME, bytes, data, &context->params) ? 1 : 0;
}

void TerrainCreate (const MathVec2 &, unsigned type, unsigned, MapProgress *, Map * map) {
    if (type == MAP_TYPE_CLIENT)
        map->terrain = TrnCreateEmpty(map->params.rect, map->params.flags);
    if (map->zones)
        ZonesSetTerrain(map->zones, map->terrain);
}

void TerrainDestroy (unsigned, Map * map) {
    if (map->terrain)
        TrnDestroy(map->terrain);
    map->terrain = nullptr;
}

int TerrainLoad (unsigned, const wchar_t[], unsigned type, unsigned, unsigned bytes, const void * data,
                 const wchar_t dependencies[], MapProgress * progress, Map * map) {
    if (type != MAP_TYPE_CLIENT)
        return 1;
    map->terrain = TrnImport(map->params.rect, map->params.flags, bytes, data, dependencies, progress);
    if (map->zones)
        ZonesSetTerrain(map->zones, map->terrain);
    return map->terrain ? 1 : 0;
}

int TerrainBloat (unsigned, unsigned type, unsigned bytes, const void * data, const wchar_t dependencies[],
                  MapBloatContext * context, MapProgress * progress, TArray<uint8_t> * out) {
    if (type != MAP_TYPE_CLIENT && type != MAP_TYPE_FULL)
        return 1;
    const unsigned start = out->Count();
    MapProgressPush(progress, 0.5f);
    int bloated = TrnBloat(context->params.rect, bytes, data, progress, out);
    MapProgressPop(progress);
    if (!bloated)
        return 0;
    MapProgressPush(progress, 0.5f);
    context->terrain = TrnImport(context->params.rect, context->params.flags, out->Count() - start,
                                 out->Ptr() + start, dependencies, progress);
    MapProgressPop(progress);
    if (context->zones)
        ZonesSetTerrain(context->zones, context->terrain);
    return context->terrain ? 1 : 0;
}

void PathCreateEmpty (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    const MathVec2 start = { 0, 0 };
    map->path            = PathCreate(map->params.guid, 1, &start);
}

void PathDestroyData (unsigned, Map * map) {
    if (map->path)
        PathDestroy(map->path);
    map->path = nullptr;
}

int PathLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data, const wchar_t[],
              MapProgress * progress, Map * map) {
    map->path = PathImport(map->params.guid, bytes, data, progress);
    return map->path ? 1 : 0;
}

int PathBloatData (unsigned, unsigned type, unsigned bytes, const void * data, const wchar_t[],
                   MapBloatContext * context, MapProgress * progress, TArray<uint8_t> * out) {
    ASSERT(type != MAP_TYPE_SERVER);
    if (!context->terrain || !context->props)
        return 0;
    const MapParams & params = context->params;
    const MathRect    rect   = { params.rect.x0, params.rect.y0, params.rect.x1, params.rect.y1 };
    return PathBloat(params.flags >> 24, rect, params.flags, bytes, data, context->terrain, context->props,
                     context->zones, context->collision, progress, out);
}

void PathEngineCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    map->pathEngine = PeCreate();
}

void PathEngineDestroy (unsigned, Map * map) {
    if (map->pathEngine)
        PeDestroy(map->pathEngine);
    map->pathEngine = nullptr;
}

int PathEngineLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                    const wchar_t[], MapProgress *, Map * map) {
    map->pathEngine = PeCreateWithMesh(bytes, data);
    return map->pathEngine ? 1 : 0;
}

// Kinds whose components have not been built keep no routines: the drivers
// pass them by, and a bloat copies their chunks.
const ChunkInfo s_chunkInfo[MAP_CHUNK_KINDS] = {
    { nullptr, nullptr, HeaderLoad, nullptr, L"Header" },
    { nullptr, nullptr, nullptr, nullptr, L"Editor (old)" },
    { TerrainCreate, TerrainDestroy, TerrainLoad, TerrainBloat, L"Terrain" },
    { MapZonesCreate, MapZonesDestroy, MapZonesLoad, MapZonesBloat, L"Zones" },
    { MapPropsCreate, MapPropsDestroy, MapPropsLoad, MapPropsBloat, L"Props" },
    { nullptr, nullptr, nullptr, nullptr, L"Obsolete (1)" },
    { MapWaterCreate, MapWaterDestroy, MapWaterLoad, nullptr, L"Water" },
    { MapMissionCreate, nullptr, MapMissionLoad, nullptr, L"Mission" },
    { PathCreateEmpty, PathDestroyData, PathLoad, PathBloatData, L"Path" },
    { MapEnvCreate, MapEnvDestroy, MapEnvLoad, nullptr, L"Environment" },
    { MapLocationsCreateChunk, MapLocationsDestroyChunk, MapLocationsLoad, MapLocationsBloatChunk, L"Locations" },
    { nullptr, nullptr, nullptr, nullptr, L"Obsolete (2)" },
    { ParamsCreate, nullptr, ParamsLoad, ParamsBloat, L"Map Parameters" },
    { nullptr, nullptr, nullptr, nullptr, L"Editor" },
    { MapCollisionCreate, MapCollisionDestroy, MapCollisionLoad, MapCollisionBloat, L"Collision" },
    { MapLightCreate, MapLightDestroy, MapLightLoad, nullptr, L"Light" },
    { MapShoreCreate, MapShoreDestroy, MapShoreLoad, nullptr, L"Shore" },
    { MapSightCreate, MapSightDestroy, MapSightLoad, MapSightBloat, L"Sight" },
    { MapSoundCreateChunk, MapSoundDestroyChunk, MapSoundLoad, nullptr, L"Sound" },
    { MapCubeMapCreate, MapCubeMapDestroy, MapCubeMapLoad, nullptr, L"CubeMap" },
    { MapVisDataCreate, MapVisDataDestroyChunk, MapVisDataLoad, nullptr, L"VisData" },
    { MapOccludersCreate, MapOccludersDestroy, MapOccludersLoad, nullptr, L"Occluders" },
    { PathEngineCreate, PathEngineDestroy, PathEngineLoad, nullptr, L"PathEngine" },
};

constexpr ListEntry s_clientList[] = {
    { MAP_CHUNK_HEADER, 0 },    { MAP_CHUNK_PARAMS, 0 },      { MAP_CHUNK_PROPS, 0 },     { MAP_CHUNK_ZONES, 0 },
    { MAP_CHUNK_COLLISION, 0 }, { MAP_CHUNK_CUBEMAP, 0 },     { MAP_CHUNK_TERRAIN, 0 },   { MAP_CHUNK_MISSION, 0 },
    { MAP_CHUNK_WATER, 0 },     { MAP_CHUNK_PATH, 0 },        { MAP_CHUNK_ENVIRONMENT, 0 }, { MAP_CHUNK_LOCATIONS, 0 },
    { MAP_CHUNK_LIGHT, 0 },     { MAP_CHUNK_SHORE, 0 },       { MAP_CHUNK_SIGHT, 0 },     { MAP_CHUNK_SOUND, 0 },
    { MAP_CHUNK_VISDATA, 0 },   { MAP_CHUNK_OCCLUDERS, 0 },   { MAP_CHUNK_PATHENGINE, 0 },
};

constexpr ListEntry s_fullList[] = {
    { MAP_CHUNK_HEADER, 0 },      { MAP_CHUNK_PARAMS, 0 },    { MAP_CHUNK_EDITOR_OLD, 0 }, { MAP_CHUNK_PROPS, 0 },
    { MAP_CHUNK_ZONES, 0 },       { MAP_CHUNK_COLLISION, 0 }, { MAP_CHUNK_CUBEMAP, 0 },    { MAP_CHUNK_TERRAIN, 0 },
    { MAP_CHUNK_MISSION, 0 },     { MAP_CHUNK_WATER, 0 },     { MAP_CHUNK_PATH, 0 },       { MAP_CHUNK_ENVIRONMENT, 0 },
    { MAP_CHUNK_LOCATIONS, 0 },   { MAP_CHUNK_LIGHT, 0 },     { MAP_CHUNK_SHORE, 0 },      { MAP_CHUNK_SIGHT, 0 },
    { MAP_CHUNK_SOUND, 0 },       { MAP_CHUNK_VISDATA, 0 },   { MAP_CHUNK_OCCLUDERS, 0 },  { MAP_CHUNK_PATHENGINE, 0 },
    { MAP_CHUNK_EDITOR, 0 },
};

constexpr ListEntry s_serverList[] = {
    { MAP_CHUNK_HEADER, 0 },  { MAP_CHUNK_PARAMS, 0 },    { MAP_CHUNK_PROPS, LIST_FLAG_NO_DEPENDENCIES },
    { MAP_CHUNK_TERRAIN, LIST_FLAG_NO_DEPENDENCIES },     { MAP_CHUNK_MISSION, 0 }, { MAP_CHUNK_PATH, 0 },
    { MAP_CHUNK_LOCATIONS, 0 }, { MAP_CHUNK_SIGHT, 0 },   { MAP_CHUNK_PATHENGINE, 0 },
};

const OrderList s_orderLists[MAP_TYPES] = {
    { s_clientList, (unsigned) arrsize(s_clientList), MAP_STAGE_BLOAT, MAP_RIFF_TYPE_CLIENT },
    { s_fullList, (unsigned) arrsize(s_fullList), MAP_STAGE_RAW, MAP_RIFF_TYPE_MAP },
    { s_serverList, (unsigned) arrsize(s_serverList), MAP_STAGE_BLOAT, MAP_RIFF_TYPE_MAP },
    { s_fullList, (unsigned) arrsize(s_fullList), MAP_STAGE_BLOAT, MAP_RIFF_TYPE_MAP },
};

const OrderList & GetList (unsigned type) {
    ASSERT(type < MAP_TYPES);
    return s_orderLists[type];
}

const ChunkInfo & GetInfo (const ListEntry * ptr) {
    ASSERT(ptr->id < arrsize(s_chunkInfo));
    return s_chunkInfo[ptr->id];
}

bool IsBuilt (const ChunkInfo & info) {
    return info.load || info.create || info.destroy;
}

bool IsValidRiff (const wchar_t fileName[], unsigned bytes, const void * data) {
    unsigned type = RiffGetType(bytes, data);
    if (type == MAP_RIFF_TYPE_MAP || type == MAP_RIFF_TYPE_CLIENT)
        return true;
    wchar_t name[MAP_NAME_CHARS];
    MapPrintName(fileName, name, MAP_NAME_CHARS);
    LogPrintfW(LOG_ERROR, L"Map '%s' is not a valid riff type", name);
    return false;
}

void LogChunkFailure (const wchar_t fileName[], bool missing, unsigned kind, unsigned stage, bool dependencies) {
    wchar_t name[MAP_NAME_CHARS];
    MapPrintName(fileName, name, MAP_NAME_CHARS);
    LogPrintfW(LOG_ERROR, L"Map '%s' %s chunk '%s %s %s'", name, missing ? L"missing" : L"corrupt",
               s_chunkInfo[kind].name, s_stageText[stage], s_typeText[dependencies ? 1 : 0]);
}

// Reads a kind's dependency list at a stage when the file has one.
bool ReadDependencies (HRiff riff, unsigned kind, unsigned stage, MapDepList * list) {
    list->SetCount(0);
    const uint32_t id    = MapChunkId(kind, true, stage);
    unsigned       bytes = 0;
    const void *   data  = RiffChunkReadLock(riff, id, &bytes);
    if (!data)
        return true;
    bool read = MapDepListRead(bytes, data, list);
    RiffChunkReadUnlock(riff, id);
    return read;
}

void DestroyMap (Map * map, const OrderList & list, unsigned count) {
    for (unsigned i = count; i > 0; --i) {
        const ChunkInfo & info = GetInfo(&list.entries[i - 1]);
        if (info.destroy)
            info.destroy(list.stage, map);
    }
    map->~Map();
    MemFree(map);
}

Map * NewMap (unsigned type) {
    Map * map  = new (MEM_ALLOC_ZERO(sizeof(Map))) Map();
    map->type  = type;
    return map;
}

} // namespace

Map::Map () : renderModels(64) {
    drawFlags = ~0u;
}

uint32_t MapChunkId (unsigned kind, bool dependencies, unsigned stage) {
    ASSERT(kind < (1u << MAP_CHUNK_TYPE_SHIFT));
    ASSERT(stage < 16);
    return kind | (dependencies ? 1u << MAP_CHUNK_TYPE_SHIFT : 0) | stage << MAP_CHUNK_STAGE_SHIFT;
}

void MapPrintName (const wchar_t fileName[], wchar_t out[], unsigned chars) {
    ASSERT(fileName && out && chars);
    if (uint32_t fileId = ExtractArchiveFileId(fileName, nullptr))
        StrPrintf(out, chars, L"%#08x", fileId);
    else
        StrPrintf(out, chars, L"%s", fileName);
}

HFile MapOpenStream (uint32_t fileId, unsigned stream, unsigned flags) {
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveStreamPath(path, fileId, stream);
    return FileOpen(path, flags, nullptr);
}

Map * MapDataCreate (unsigned type, const MathVec2 & dims, MapProgress * progress) {
    ASSERT(progress);
    const OrderList & list = GetList(type);
    Map *             map  = NewMap(type);
    const float       cost = 1.0f / (float) list.count;
    for (unsigned i = 0; i < list.count; ++i) {
        const ChunkInfo & info = GetInfo(&list.entries[i]);
        MapProgressPush(progress, cost);
        if (info.create)
            info.create(dims, type, list.stage, progress, map);
        MapProgressPop(progress);
    }
    return map;
}

Map * MapDataLoad (unsigned type, const wchar_t fileName[], unsigned loadFlags, unsigned bytes, const void * data,
                   MapProgress * progress) {
    ASSERT(fileName);
    ASSERT(bytes);
    ASSERT(data);
    ASSERT(progress);
    const OrderList & list = GetList(type);
    if (!IsValidRiff(fileName, bytes, data))
        return nullptr;
    HRiff riff = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, bytes, data);
    if (!riff)
        return nullptr;
    Map *      map     = NewMap(type);
    const float cost   = 1.0f / (float) list.count;
    MapDepList dependencies(256);
    for (unsigned i = 0; i < list.count; ++i) {
        const unsigned    kind = list.entries[i].id;
        const ChunkInfo & info = GetInfo(&list.entries[i]);
        MapProgressPush(progress, cost);
        if (!IsBuilt(info)) {
            MapProgressPop(progress);
            continue;
        }
        ASSERT(info.load);
        bool missing = false;
        bool failed  = !ReadDependencies(riff, kind, list.stage, &dependencies);
        bool depFail = failed;
        if (!failed) {
            const uint32_t id        = MapChunkId(kind, false, list.stage);
            unsigned       dataBytes = 0;
            const void *   chunk     = RiffChunkReadLock(riff, id, &dataBytes);
            if (!chunk && !dependencies.Count()) {
                if (info.create) {
                    const MathVec2 dims = { map->params.rect.x1 - map->params.rect.x0,
                                            map->params.rect.y1 - map->params.rect.y0 };
                    info.create(dims, type, list.stage, progress, map);
                    // The parameters allow rects wider than a terrain can be.
                    failed = kind == MAP_CHUNK_TERRAIN && type == MAP_TYPE_CLIENT && !map->terrain;
                } else {
                    missing = failed = true;
                }
            } else {
                failed = !info.load(list.stage, fileName, type, loadFlags, chunk ? dataBytes : 0, chunk,
                                    dependencies.Count() ? dependencies.Ptr() : nullptr, progress, map);
            }
            if (chunk)
                RiffChunkReadUnlock(riff, id);
        }
        if (failed) {
            LogChunkFailure(fileName, missing, kind, list.stage, depFail);
            DestroyMap(map, list, i);
            HandleClose(riff);
            return nullptr;
        }
        MapProgressPop(progress);
    }
    HandleClose(riff);
    ModelSetShaderQuality(MapParamsShaderLevel(map->params) > 2 ? 1 : 0);
    return map;
}

bool MapDataBloat (const wchar_t fileName[], unsigned bytes, const void * data, unsigned type,
                   unsigned targetStage, MapProgress * progress, TArray<uint8_t> * out) {
    ASSERT(fileName);
    ASSERT(bytes);
    ASSERT(data);
    ASSERT(out);
    ASSERT(progress);
    const OrderList & list = GetList(type);
    ASSERT(targetStage < MAP_STAGES);
    ASSERT(type != MAP_TYPE_EDIT || targetStage == MAP_STAGE_RAW);
    if (!IsValidRiff(fileName, bytes, data))
        return false;
    HRiff source = RiffOpenMemory(RIFF_CREATE_CALLER_DATA, bytes, data);
    if (!source)
        return false;
    HRiff          dest        = RiffCreate(list.riffType);
    const unsigned sourceStage = targetStage ? targetStage - 1 : 0;
    const float    cost        = 1.0f / (float) list.count;
    MapBloatContext context    = {};
    MapDepList      dependencies(256);
    bool            succeeded  = true;
    for (unsigned i = 0; i < list.count && succeeded; ++i) {
        const unsigned    kind = list.entries[i].id;
        const ChunkInfo & info = GetInfo(&list.entries[i]);
        MapProgressPush(progress, cost);
        dependencies.SetCount(0);
        if (!(list.entries[i].flags & LIST_FLAG_NO_DEPENDENCIES)
            && !ReadDependencies(source, kind, sourceStage, &dependencies)) {
            LogChunkFailure(fileName, false, kind, sourceStage, true);
            succeeded = false;
            break;
        }
        const uint32_t sourceId  = MapChunkId(kind, false, sourceStage);
        unsigned       dataBytes = 0;
        const void *   chunk     = RiffChunkReadLock(source, sourceId, &dataBytes);
        if (chunk || dependencies.Count()) {
            const uint32_t    destId = MapChunkId(kind, false, targetStage);
            TArray<uint8_t> * buffer = RiffChunkWriteLock(dest, destId);
            ASSERT(buffer);
            bool bloated = true;
            if (info.bloat)
                bloated = info.bloat(targetStage, type, chunk ? dataBytes : 0, chunk,
                                     dependencies.Count() ? dependencies.Ptr() : nullptr, &context, progress,
                                     buffer) != 0;
            if (bloated && !buffer->Count() && chunk) {
                buffer->SetCount(dataBytes);
                memcpy(buffer->Ptr(), chunk, dataBytes);
            }
            RiffChunkWriteUnlock(dest, destId);
            if (!bloated) {
                LogChunkFailure(fileName, false, kind, sourceStage, false);
                succeeded = false;
            } else if (dependencies.Count()) {
                const uint32_t    depId     = MapChunkId(kind, true, targetStage);
                TArray<uint8_t> * depBuffer = RiffChunkWriteLock(dest, depId);
                ASSERT(depBuffer);
                MapDepListWrite(dependencies.Ptr(), depBuffer);
                RiffChunkWriteUnlock(dest, depId);
            }
        } else if (IsBuilt(info) && !info.create) {
            LogChunkFailure(fileName, true, kind, sourceStage, false);
            succeeded = false;
        }
        if (chunk)
            RiffChunkReadUnlock(source, sourceId);
        if (succeeded)
            MapProgressPop(progress);
    }
    if (context.zones)
        ZonesDestroy(context.zones);
    if (context.terrain)
        TrnDestroy(context.terrain);
    PropsDestroy(context.props);
    CollisionDestroy(context.collision);
    if (succeeded)
        RiffSave(dest, out);
    HandleClose(dest);
    HandleClose(source);
    // Failing here keeps a caller from storing an empty file.
    return succeeded;
}

void MapDataDestroy (Map * map) {
    ASSERT(map);
    ModelSetShaderQuality(0);
    const OrderList & list = GetList(map->type);
    DestroyMap(map, list, list.count);
}

bool MapBloatFileProgress (uint32_t fileId, unsigned bytes, const void * data, TArray<uint8_t> * out,
                           MapProgress * progress) {
    ASSERT(progress);
    TArray<uint8_t> scratch(256);
    TArray<uint8_t> * output = out ? out : &scratch;
    wchar_t path[FILE_ID_MAX_PATH];
    MakeArchiveFilePath(path, fileId);
    output->SetCount(0);
    if (!bytes || !data || !MapDataBloat(path, bytes, data, MAP_TYPE_CLIENT, MAP_STAGE_BLOAT, progress, output))
        return false;
    HFile file = MapOpenStream(fileId, 1, FILE_OPEN_WRITE);
    if (!file) {
        if (!EventContextIsPlayback()) {
            wchar_t name[MAP_NAME_CHARS];
            MapPrintName(path, name, MAP_NAME_CHARS);
            LogPrintfW(LOG_ERROR, L"Map '%s' could not be opened for writing", name);
        }
        return false;
    }
    FileWrite(file, output->Ptr(), output->Count());
    HandleClose(file);
    return true;
}

bool MapBloatFile (uint32_t fileId, unsigned bytes, const void * data, TArray<uint8_t> * out,
                   FMapProgress callback, uintptr_t userData) {
    MapProgress progress(callback, userData);
    return MapBloatFileProgress(fileId, bytes, data, out, &progress);
}
