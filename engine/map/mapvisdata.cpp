// The map's VisData chunk: cell tops raised where tall objects stand, as
// run-length records per chunk. The block comes from a download, so every
// offset and every run is checked once on import; a block that fails is
// dropped and the map goes without it.

#include "engine/map/mapvis.h"

#include "base/rtl/error.h"
#include "base/rtl/log.h"
#include "engine/map/services/msread.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr uint32_t VISDATA_SIGNATURE   = 0x44534956;  // "VISD"
constexpr uint32_t VISDATA_VERSION     = 0;
constexpr unsigned VISDATA_HEAD_BYTES  = 16;
constexpr unsigned RECORD_HEAD_BYTES   = 8;
constexpr unsigned RECORD_CELLS        = BLOCKS_PER_CHUNK_X * BLOCKS_PER_CHUNK_X;
constexpr float    CHUNK_DIMS          = MAP_TILE_DIMS * MAP_CHUNK_SIZE;

// Walks a chunk record's runs; false when they leave the heights or do not
// cover exactly 256 cells. out (may be null) receives the cell heights.
bool DecodeRecord (const uint8_t * heights, unsigned count, uint32_t offset, float out[RECORD_CELLS]) {
    if (offset >= count || count - offset < RECORD_HEAD_BYTES)
        return false;
    const float base = MapReadF32(heights + offset);
    const float step = MapReadF32(heights + offset + 4);
    unsigned    at   = offset + RECORD_HEAD_BYTES;
    unsigned    cell = 0;
    bool        havePrevious = false;
    uint8_t     previous     = 0;
    auto        height = [&](uint8_t d) {
        return d ? (float) d * step + base : std::numeric_limits<float>::infinity();
    };
    while (cell < RECORD_CELLS) {
        if (at >= count)
            return false;
        const uint8_t d = heights[at++];
        if (out)
            out[cell] = height(d);
        ++cell;
        if (havePrevious && d == previous) {
            if (at >= count)
                return false;
            const unsigned run = heights[at++];
            if (cell + run > RECORD_CELLS)
                return false;
            for (unsigned i = 0; out && i < run; ++i)
                out[cell + i] = height(d);
            cell += run;
            havePrevious = false;
        } else {
            previous     = d;
            havePrevious = true;
        }
    }
    return cell == RECORD_CELLS;
}

unsigned ChunksOver (float extent) {
    if (!(extent > 0))
        return 0;
    return (unsigned) std::ceil(extent / CHUNK_DIMS);
}

} // namespace

MapVisData * MapVisDataImport (unsigned bytes, const void * data, float mapWidth, float mapHeight, float * margin) {
    ASSERT(margin);
    const uint8_t * in = (const uint8_t *) data;
    if (!in || bytes < VISDATA_HEAD_BYTES || MapReadU32(in) != VISDATA_SIGNATURE || MapReadU32(in + 4) != VISDATA_VERSION)
        return nullptr;
    const uint32_t count = MapReadU32(in + 12);
    if (count > bytes - VISDATA_HEAD_BYTES)
        return nullptr;
    const unsigned  chunksX = ChunksOver(mapWidth);
    const unsigned  chunksY = ChunksOver(mapHeight);
    const uint8_t * heights = in + VISDATA_HEAD_BYTES;
    if ((uint64_t) chunksX * chunksY * 4 > count || !std::isfinite(MapReadF32(in + 8)))
        return nullptr;
    for (unsigned i = 0; i < chunksX * chunksY; ++i) {
        const uint32_t offset = MapReadU32(heights + 4 * i);
        if (offset != UINT32_MAX && !DecodeRecord(heights, count, offset, nullptr)) {
            LogPrintf(LOG_ERROR, "VisData chunk %u does not read; the map goes without VisData", i);
            return nullptr;
        }
    }
    MapVisData * visData = new MapVisData{ chunksX, chunksY, TArray<uint8_t>(256) };
    visData->heights.SetCount(count);
    memcpy(visData->heights.Ptr(), heights, count);
    *margin = MapReadF32(in + 8);
    return visData;
}

void MapVisDataDestroy (MapVisData * visData) {
    delete visData;
}

bool MapVisDataChunkHeights (const MapVisData & visData, unsigned chunkX, unsigned chunkY, float out[256]) {
    if (chunkX >= visData.chunksX || chunkY >= visData.chunksY)
        return false;
    const uint8_t * heights = visData.heights.Ptr();
    const uint32_t  offset  = MapReadU32(heights + 4 * (chunkY * visData.chunksX + chunkX));
    return offset != UINT32_MAX && DecodeRecord(heights, visData.heights.Count(), offset, out);
}
