// The Locations block: two lists of placed points, downloaded in a compact
// stripped form that the bloat widens to plain records.

#include "engine/map/mission/mapmission.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "engine/map/mapdata.h"
#include "engine/map/services/mschunk.h"
#include "engine/map/services/mscursor.h"

#include <new>

namespace {

constexpr uint32_t LOCATIONS_SIGNATURE     = 0x090923F8;
constexpr uint32_t LOCATIONS_VERSION       = 0;
constexpr size_t   LOCATIONS_HEADER_BYTES  = 8;
constexpr size_t   LOCATION_STRIPPED_BYTES = 11;
constexpr size_t   LOCATION_BLOATED_BYTES  = 16;
constexpr float    LOCATION_ANGLE_STEP     = 0.024543693f;  // 2 pi / 256
constexpr float    LOCATION_VALUE_SCALE    = 65535.0f / 65536.0f;

bool LocationsReadHeader (MapCursor * cursor) {
    uint32_t signature, version;
    return cursor->U32(&signature) && signature == LOCATIONS_SIGNATURE && cursor->U32(&version)
        && version == LOCATIONS_VERSION;
}

// Reads the next sub-chunk header; false when none reads or its tag names
// no list.
bool LocationsReadTag (unsigned stage, MapCursor * cursor, unsigned * tag, unsigned * bytes) {
    if (!MapChunkReadHeader(stage, &cursor->pos, cursor->end, tag, bytes))
        return false;
    return *tag == MAP_CHUNK_TAG_END || *tag < MAP_LOCATION_LISTS;
}

}  // namespace

MapLocations * MapLocationsCreate () {
    return new (MEM_ALLOC(sizeof(MapLocations))) MapLocations;
}

void MapLocationsDestroy (MapLocations * locations) {
    if (!locations)
        return;
    locations->~MapLocations();
    MemFree(locations);
}

bool MapLocationsBloat (unsigned bytes, const void * data, TArray<uint8_t> * out) {
    ASSERT(out);
    MapCursor cursor(bytes, data);
    if (!LocationsReadHeader(&cursor))
        return false;
    MapAppendBytes(out, data, LOCATIONS_HEADER_BYTES);
    for (;;) {
        unsigned tag;
        if (!LocationsReadTag(MAP_STAGE_STRIP, &cursor, &tag, nullptr))
            return false;
        if (tag == MAP_CHUNK_TAG_END) {
            MapChunkWriteHeader(MAP_STAGE_BLOAT, MAP_CHUNK_TAG_END, 0, nullptr, out);
            return true;
        }
        uint16_t count;
        if (!cursor.U16(&count) || !cursor.Fits(count * LOCATION_STRIPPED_BYTES))
            return false;
        unsigned lengthPos;
        MapChunkWriteHeader(MAP_STAGE_BLOAT, tag, 0, &lengthPos, out);
        MapAppendU16(out, count);
        for (unsigned i = 0; i < count; ++i) {
            float    x = 0, y = 0;
            uint8_t  angle = 0;
            uint16_t value = 0;
            cursor.F32(&x);
            cursor.F32(&y);
            cursor.U8(&angle);
            cursor.U16(&value);
            MapAppendF32(out, x);
            MapAppendF32(out, y);
            MapAppendF32(out, angle * LOCATION_ANGLE_STEP);
            MapAppendF32(out, value * LOCATION_VALUE_SCALE);
        }
        MapChunkPatchLength(MAP_STAGE_BLOAT, lengthPos, out);
    }
}

MapLocations * MapLocationsImport (unsigned bytes, const void * data) {
    MapCursor cursor(bytes, data);
    if (!LocationsReadHeader(&cursor))
        return nullptr;
    MapLocations * locations = MapLocationsCreate();
    for (;;) {
        unsigned tag, length;
        if (!LocationsReadTag(MAP_STAGE_BLOAT, &cursor, &tag, &length))
            break;
        if (tag == MAP_CHUNK_TAG_END)
            return locations;
        // The body's own length bounds its points.
        MapCursor body(length, cursor.pos);
        cursor.pos += length;
        uint16_t  count;
        if (!body.U16(&count) || !body.Fits(count * LOCATION_BLOATED_BYTES))
            break;
        for (unsigned i = 0; i < count; ++i) {
            MapLocation point = {};
            body.F32(&point.x);
            body.F32(&point.y);
            body.F32(&point.angle);
            body.F32(&point.value);
            locations->lists[tag].Add(point);
        }
    }
    MapLocationsDestroy(locations);
    return nullptr;
}
