#pragma once
// Map files for the map tests, built chunk by chunk, and the log lines a
// test provokes.

#include "base/rtl/log.h"
#include "base/rtl/mem.h"
#include "base/rtl/prop.h"
#include "base/services/riff.h"
#include "engine/map/mapdata.h"
#include "engine/map/mapparams.h"
#include "testing/world/worldput.h"

#include <new>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;

inline Bytes HeaderData (uint32_t version = MAP_HEADER_VERSION) {
    Bytes out;
    WorldPutU32(&out, MAP_HEADER_SIGNATURE);
    WorldPutU32(&out, version);
    return out;
}

inline Bytes ParamsData (const MapRect & rect, uint32_t flags, const uint32_t guid[4] = nullptr) {
    Bytes out;
    WorldPutU32(&out, MAP_PARAMS_SIGNATURE);
    out.push_back(MAP_PARAMS_VERSION);
    WorldPutF32(&out, rect.x0);
    WorldPutF32(&out, rect.y0);
    WorldPutF32(&out, rect.x1);
    WorldPutF32(&out, rect.y1);
    WorldPutU32(&out, flags);
    for (unsigned i = 0; i < 4; ++i)
        WorldPutU32(&out, guid ? guid[i] : 0);
    return out;
}

inline Bytes DepsData (const std::vector<std::wstring> & names, uint32_t signature = MAP_DEPS_SIGNATURE) {
    Bytes out;
    WorldPutU32(&out, signature);
    out.push_back(MAP_DEPS_VERSION);
    for (const std::wstring & name : names) {
        for (wchar_t unit : name) {
            out.push_back((uint8_t) unit);
            out.push_back((uint8_t) (unit >> 8));
        }
        out.push_back(0);
        out.push_back(0);
    }
    return out;
}

struct MapFileChunk {
    uint32_t id;
    Bytes    data;
};

inline Bytes MapFile (unsigned riffType, const std::vector<MapFileChunk> & chunks) {
    HRiff riff = RiffCreate(riffType);
    for (const MapFileChunk & chunk : chunks) {
        TArray<uint8_t> * buffer = RiffChunkWriteLock(riff, chunk.id);
        buffer->SetCount((unsigned) chunk.data.size());
        memcpy(buffer->Ptr(), chunk.data.data(), chunk.data.size());
        RiffChunkWriteUnlock(riff, chunk.id);
    }
    TArray<uint8_t> saved;
    RiffSave(riff, &saved);
    HandleClose(riff);
    return Bytes(saved.begin(), saved.end());
}

// A client map as stored: header and parameters at the bloated stage.
inline Bytes ClientMap (const MapRect & rect = { -3072, -3072, 3072, 3072 }, uint32_t flags = 3u << 24) {
    return MapFile(MAP_RIFF_TYPE_CLIENT, { { MapChunkId(MAP_CHUNK_HEADER, false, MAP_STAGE_BLOAT), HeaderData() },
                                           { MapChunkId(MAP_CHUNK_PARAMS, false, MAP_STAGE_BLOAT),
                                             ParamsData(rect, flags) } });
}

// The thread's current map for its lifetime, with the test's own terrain as
// its ground and nothing else: what the map's ground forwards read.
class MapTestCurrentGround {
public:
    explicit MapTestCurrentGround (TerrainRecord * terrain) : m_map(new (MEM_ALLOC_ZERO(sizeof(Map))) Map()) {
        m_map->type    = MAP_TYPE_CLIENT;
        m_map->terrain = terrain;
        PropSet(PROP_SLOT_MAP, m_map);
    }
    ~MapTestCurrentGround () {
        PropSet(PROP_SLOT_MAP, nullptr);
        m_map->~Map();
        MemFree(m_map);
    }
    MapTestCurrentGround (const MapTestCurrentGround &)             = delete;
    MapTestCurrentGround & operator= (const MapTestCurrentGround &) = delete;

private:
    Map * m_map;
};

// Every log line from its construction on, but the stand-ins' calls.
class MapTestLog {
public:
    MapTestLog () : m_reader(LogQueueCreate(0)) {}
    ~MapTestLog () { LogQueueDestroy(m_reader); }
    std::vector<std::wstring> Take () {
        std::vector<std::wstring> lines;
        unsigned severity = 0;
        while (const wchar_t * line = LogQueueRead(m_reader, &severity))
            if (std::wstring(line).rfind(L"stand-in: ", 0) != 0)
                lines.emplace_back(line);
        return lines;
    }
private:
    LogQueueReader * m_reader;
};
