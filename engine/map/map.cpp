// The calling thread's current map: loading with one re-bloat of a damaged
// file, the default map when nothing loads, and closing.

#include "engine/map/mapdata.h"

#include "base/rtl/error.h"
#include "base/rtl/file.h"
#include "base/rtl/log.h"
#include "base/rtl/prop.h"
#include "base/rtl/str.h"
#include "engine/event/event.h"
#include "engine/map/mapvis.h"
#include "engine/sound/snd.h"

namespace {

constexpr float    MAP_DEFAULT_DIMS   = 6144.0f;
constexpr unsigned MAP_CLOSE_FADE_MS  = 500;
constexpr unsigned MAP_STREAM_SOURCE  = 0;
constexpr unsigned MAP_STREAM_BLOATED = 1;

Map * CreateDefault (MapProgress * progress) {
    Map * map = MapDataCreate(MAP_TYPE_CLIENT, { MAP_DEFAULT_DIMS, MAP_DEFAULT_DIMS }, progress);
    if (!map)
        ErrorAssert("map", __FILE__, __LINE__);
    return map;
}

Map * LoadFile (const wchar_t fileName[], uint32_t fileId, unsigned flags, MapProgress * progress) {
    HFile file = fileId ? MapOpenStream(fileId, MAP_STREAM_BLOATED, FILE_OPEN_READ)
                        : FileOpen(fileName, FILE_OPEN_READ, nullptr);
    if (!file)
        return nullptr;
    Map *        map   = nullptr;
    unsigned     bytes = 0;
    const void * data  = FileGetData(file, &bytes);
    if (data && bytes)
        map = MapDataLoad(MAP_TYPE_CLIENT, fileName, flags, bytes, data, progress);
    if (data)
        FileReleaseData(file, data);
    HandleClose(file);
    return map;
}

// Bloats the downloaded stream again into the stored one.
bool Rebloat (uint32_t fileId) {
    HFile file = MapOpenStream(fileId, MAP_STREAM_SOURCE, FILE_OPEN_READ);
    if (!file)
        return false;
    bool         bloated = false;
    unsigned     bytes   = 0;
    const void * data    = FileGetData(file, &bytes);
    if (data) {
        MapProgress progress(nullptr, 0);
        bloated = MapBloatFileProgress(fileId, bytes, data, nullptr, &progress);
        FileReleaseData(file, data);
    }
    HandleClose(file);
    return bloated;
}

Map * OpenAndLoad (const wchar_t fileName[], unsigned flags, MapProgress * progress) {
    const uint32_t fileId = ExtractArchiveFileId(fileName, nullptr);
    if (Map * map = LoadFile(fileName, fileId, flags, progress))
        return map;
    if (!fileId)
        return nullptr;
    wchar_t name[MAP_NAME_CHARS];
    MapPrintName(fileName, name, MAP_NAME_CHARS);
    LogPrintfW(LOG_INFO, L"Map file '%s' failed to load.  Attempting to re-bloat.", name);
    if (!Rebloat(fileId))
        return nullptr;
    return LoadFile(fileName, fileId, flags, progress);
}

} // namespace

Map * MapGetCurrent () {
    return (Map *) PropGet(PROP_SLOT_MAP);
}

int MapLoad (const wchar_t fileName[], unsigned flags, FMapProgress callback, uintptr_t userData) {
    ASSERT(fileName);
    MapVisDebugRelease();
    MapVisReset();
    MapProgress progress(callback, userData);
    Map *       map = nullptr;
    if (!StrCmp(fileName, L"(null)")) {
        map = CreateDefault(&progress);
    } else {
        map = OpenAndLoad(fileName, flags, &progress);
        if (!map) {
            const bool playback = EventContextIsPlayback();
            if (!playback) {
                wchar_t name[MAP_NAME_CHARS];
                MapPrintName(fileName, name, MAP_NAME_CHARS);
                LogPrintfW(LOG_ERROR, L"Map '%s' failed to load", name);
                LogPrintf(LOG_ERROR, "Creating default map");
            }
            progress.current = progress.m_tasks.Top()->start;
            progress.base    = progress.current;
            if (progress.callback) {
                progress.reported = progress.current;
                progress.callback(0, progress.userData, progress.current);
            }
            map           = CreateDefault(&progress);
            map->fallback = true;
        }
    }
    if (Map * previous = MapGetCurrent())
        MapDataDestroy(previous);
    PropSet(PROP_SLOT_MAP, map);
    return 1;
}

void MapClose () {
    MapVisDebugRelease();
    SndStopAll(MAP_CLOSE_FADE_MS);
    if (Map * map = MapGetCurrent())
        MapDataDestroy(map);
    PropSet(PROP_SLOT_MAP, nullptr);
}

int MapIsCreated () {
    return MapGetCurrent() ? 1 : 0;
}

int MapIsFallback () {
    const Map * map = MapGetCurrent();
    return map && map->fallback ? 1 : 0;
}

void MapGetRect (MapRect * rect) {
    ASSERT(rect);
    const Map * map = MapGetCurrent();
    ASSERT(map);
    *rect = map->params.rect;
}

unsigned MapGetId () {
    const Map * map = MapGetCurrent();
    ASSERT(map);
    return map->id;
}

void MapSetId (unsigned mapId) {
    Map * map = MapGetCurrent();
    ASSERT(map);
    map->id = mapId;
}
