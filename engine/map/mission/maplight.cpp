// The Light block: the map's static point lights.

#include "engine/map/mission/mapmission.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "engine/map/services/mscursor.h"

#include <new>

namespace {

constexpr uint32_t LIGHT_SIGNATURE       = 0x4554494C;  // 'LITE'
constexpr uint8_t  LIGHT_VERSION         = 2;
constexpr size_t   LIGHT_RECORD_BYTES    = 24;
constexpr float    LIGHT_INTENSITY_STEP  = 0.234375f;  // 60 / 256
constexpr float    LIGHT_INTENSITY_FLOOR = -30.0f;

}  // namespace

bool MapLightsRead (unsigned bytes, const void * data, TArray<MapLight> * records) {
    ASSERT(records);
    MapCursor cursor(bytes, data);
    uint32_t  signature;
    uint8_t   version;
    uint16_t  count;
    if (!cursor.U32(&signature) || signature != LIGHT_SIGNATURE || !cursor.U8(&version) || version != LIGHT_VERSION
        || !cursor.U16(&count) || !cursor.Fits(count * LIGHT_RECORD_BYTES))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        int32_t  x, y, z;
        uint32_t nearDist, farDist;
        MapLight light = {};
        uint8_t  intensity;
        cursor.I32(&x);
        cursor.I32(&y);
        cursor.I32(&z);
        cursor.U32(&nearDist);
        cursor.U32(&farDist);
        cursor.U8(&light.color[0]);
        cursor.U8(&light.color[1]);
        cursor.U8(&light.color[2]);
        cursor.U8(&intensity);
        light.position  = { (float) x, (float) y, (float) z };
        light.intensity = intensity * LIGHT_INTENSITY_STEP + LIGHT_INTENSITY_FLOOR;
        light.nearDist  = (float) nearDist;
        light.farDist   = (float) farDist;
        records->Add(light);
    }
    return true;
}

MapLights * MapLightsCreate () {
    return new (MEM_ALLOC(sizeof(MapLights))) MapLights;
}

MapLights * MapLightsImport (unsigned bytes, const void * data) {
    MapLights * lights = MapLightsCreate();
    if (!MapLightsRead(bytes, data, &lights->records)) {
        MapLightsDestroy(lights);
        return nullptr;
    }
    for (const MapLight & record : lights->records) {
        HGrLight light = GrLightCreate(GR_LIGHT_OMNI, record.color, record.intensity);
        GrLightSetPosition(light, record.position, false);
        GrLightSetRange(light, record.nearDist, record.farDist);
        lights->lights.Add(light);
    }
    return lights;
}

void MapLightsDestroy (MapLights * lights) {
    if (!lights)
        return;
    for (HGrLight light : lights->lights)
        HandleClose(light);
    lights->~MapLights();
    MemFree(lights);
}
