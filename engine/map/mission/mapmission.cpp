// The Mission block's start points and start camera, and the Light block's
// records.

#include "engine/map/mission/mapmission.h"

#include "base/rtl/error.h"
#include "engine/map/services/mscursor.h"

namespace {

constexpr uint32_t MISSION_SIGNATURE     = 0x40010020;
constexpr uint8_t  MISSION_VERSION       = 10;
constexpr float    MISSION_ANGLE_PI      = 3.1415927f;
constexpr float    MISSION_ANGLE_MAX     = 127.0f;
constexpr uint32_t LIGHT_SIGNATURE       = 0x4554494C;  // 'LITE'
constexpr uint8_t  LIGHT_VERSION         = 2;
constexpr size_t   LIGHT_RECORD_BYTES    = 24;
constexpr float    LIGHT_INTENSITY_STEP  = 0.234375f;  // 60 / 256
constexpr float    LIGHT_INTENSITY_FLOOR = -30.0f;

bool MissionReadVec3 (MapCursor * cursor, MathVec3 * vec) {
    return cursor->F32(&vec->x) && cursor->F32(&vec->y) && cursor->F32(&vec->z);
}

// Types 0 and 1: whole-unit coordinates and an angle byte.
bool MissionReadPlaced (MapCursor * cursor, TArray<MapStartPoint> * list) {
    constexpr size_t POINT_BYTES = 13;
    uint16_t         count;
    if (!cursor->U16(&count) || !cursor->Fits(count * POINT_BYTES))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        int32_t  x = 0, y = 0;
        uint8_t  angle = 0;
        uint32_t value = 0;
        cursor->I32(&x);
        cursor->I32(&y);
        cursor->U8(&angle);
        cursor->U32(&value);
        list->Add({ (float) x, (float) y, (float) (int8_t) angle * MISSION_ANGLE_PI / MISSION_ANGLE_MAX, value });
    }
    return true;
}

// Type 2: a position alone.
bool MissionReadPositions (MapCursor * cursor, TArray<MapStartPoint> * list) {
    constexpr size_t POINT_BYTES = 8;
    uint16_t         count;
    if (!cursor->U16(&count) || !cursor->Fits(count * POINT_BYTES))
        return false;
    for (unsigned i = 0; i < count; ++i) {
        MapStartPoint point = {};
        cursor->F32(&point.x);
        cursor->F32(&point.y);
        list->Add(point);
    }
    return true;
}

}  // namespace

void MapMissionSetDefault (MapMission * mission) {
    ASSERT(mission);
    for (TArray<MapStartPoint> & list : mission->starts) {
        list.SetCount(0);
        list.Add({});
    }
    mission->eye    = { 0, 0, -7000 };
    mission->target = { 0, 1, 0 };
}

bool MapMissionRead (unsigned bytes, const void * data, MapMission * mission) {
    ASSERT(mission);
    MapCursor cursor(bytes, data);
    uint32_t  signature;
    uint8_t   version;
    if (!cursor.U32(&signature) || signature != MISSION_SIGNATURE || !cursor.U8(&version)
        || version != MISSION_VERSION)
        return false;
    if (!MissionReadVec3(&cursor, &mission->eye) || !MissionReadVec3(&cursor, &mission->target))
        return false;
    if (!MissionReadPlaced(&cursor, &mission->starts[0]) || !MissionReadPlaced(&cursor, &mission->starts[1]))
        return false;
    // Older blocks end before the third list.
    return !cursor.Fits(2) || MissionReadPositions(&cursor, &mission->starts[2]);
}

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
        int32_t  x = 0, y = 0, z = 0;
        uint32_t nearDist = 0, farDist = 0;
        MapLight light = {};
        uint8_t  intensity = 0;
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
