// Lights, light zones and the back end's light slots.

#include "engine/gr/grlight.h"

#include "base/rtl/list.h"
#include "base/rtl/prop.h"
#include "engine/services/partition.h"
#include "engine/gr/grddi.h"
#include "engine/gr/grlocal.h"
#include "engine/gr/grxform.h"

namespace {

// Performance counter: the largest number of lights one zone gave one model.
constexpr unsigned GRLIGHT_COUNTER_ZONE_LIGHTS = 5;

} // namespace

class CGrLight : public RefObject {
public:
    // A light that does not hold its zone is owned by it (the lights of a clone).
    CGrLight (CGrLightZone * zone, bool holdZone, unsigned type, const uint8_t color[3], float intensity);
    ~CGrLight () override;

    bool IsOmni () const { return m_type == GR_LIGHT_OMNI; }
    float GetFarDist () const { return m_farDist; }
    void CheckOmni () const { ASSERT(m_type != GR_LIGHT_DIRECTIONAL); }
    void CheckDirectional () const { ASSERT(m_type == GR_LIGHT_DIRECTIONAL); }

    CGrLightZone * m_zone;
    bool           m_holdsZone;
    unsigned       m_type;
    float          m_color[3];
    float          m_color2[3] = {};
    MathVec3       m_vector = {};
    float          m_nearDist = UNATTENUATING_NEAR_DIST;
    float          m_farDist = UNATTENUATING_NEAR_DIST;
    bool           m_enabled = true;
    unsigned       m_slot = 0;
    TLink          m_zoneLink;
    PartitionEntry m_partitionEntry;
};

class CGrLightZone : public RefObject {
public:
    explicit CGrLightZone (uint32_t flags) : m_flags(flags) {}
    ~CGrLightZone () override;

    TList<CGrLight>    m_lights { &CGrLight::m_zoneLink };
    uint32_t           m_flags;
    unsigned           m_cellSize = 0;
    MathRect           m_worldRect = {};
    Partition *        m_partition = nullptr;
    // The copies a clone made of another zone's lights, which it frees.
    TArray<CGrLight *> m_ownedLights { 8 };
};

namespace {

struct LightSlot {
    CGrLight * light;
};

// Slot records and their use order: s_lightOrder[0] is the least recently
// used slot, the last entry the most recently used.
LightSlot      s_lightSlots[GR_LIGHT_SLOTS];
uint8_t        s_lightOrder[GR_LIGHT_SLOTS] = { 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31 };
CGrLightZone * s_defaultZone;
CGrLightZone * s_currentZone;
unsigned       s_largestZoneCount;
TArray<void *> s_partitionLights;

void LightOrderMove (unsigned slot, bool toRecent) {
    unsigned pos = 0;
    while (s_lightOrder[pos] != slot)
        ++pos;
    if (toRecent) {
        for (; pos + 1 < GR_LIGHT_SLOTS; ++pos)
            s_lightOrder[pos] = s_lightOrder[pos + 1];
        s_lightOrder[GR_LIGHT_SLOTS - 1] = (uint8_t) slot;
    }
    else {
        for (; pos > 0; --pos)
            s_lightOrder[pos] = s_lightOrder[pos - 1];
        s_lightOrder[0] = (uint8_t) slot;
    }
}

// A changed light must be loaded again; its slot is the first to be reused.
void LightSlotInvalidate (CGrLight * light) {
    if (s_lightSlots[light->m_slot].light != light)
        return;
    s_lightSlots[light->m_slot].light = nullptr;
    LightOrderMove(light->m_slot, false);
}

// Enabled attenuated omni lights of a zone with a partition live in the
// partition, every other enabled light in the zone's list, disabled ones in
// neither.
void LightPlace (CGrLight * light) {
    CGrLightZone * zone      = light->m_zone;
    Partition *    partition = zone->m_partition;
    zone->m_lights.Unlink(light);
    if (!light->m_enabled) {
        if (light->IsOmni() && partition)
            PartitionRemove(partition, light);
        return;
    }
    if (light->IsOmni() && partition) {
        if (light->m_farDist != UNATTENUATING_NEAR_DIST) {
            PartitionUpdateCircle(partition, light, { light->m_vector.x, light->m_vector.y }, light->m_farDist);
            return;
        }
        PartitionRemove(partition, light);
    }
    if (light->IsOmni())
        zone->m_lights.LinkTail(light);
    else
        zone->m_lights.LinkHead(light);
}

// The lights of the partition's cells over the rect, each once, into
// s_partitionLights.
void LightPartitionGather (Partition * partition, const MathRect & rect) {
    s_partitionLights.ShrinkCount(0);
    PartitionQueryRect(partition, PartitionGetCellRect(*partition, rect));
    PartitionCollectObjects(partition, &s_partitionLights);
}

void LightZoneDropPartition (CGrLightZone * zone) {
    if (!zone->m_partition)
        return;
    PartitionClear(zone->m_partition);
    PartitionDestroy(zone->m_partition);
    delete zone->m_partition;
    zone->m_partition = nullptr;
}

void LightZoneBuildPartition (CGrLightZone * zone, const MathRect & worldRect, unsigned cellSize) {
    auto * partition            = new Partition;
    partition->m_entryOffset    = (int) LinkOffsetOf(&CGrLight::m_partitionEntry);
    partition->m_queryStamp     = 0;
    PartitionCreate(partition, worldRect, cellSize);
    zone->m_partition = partition;
    zone->m_worldRect = worldRect;
    zone->m_cellSize  = cellSize;
}

unsigned LightSlotAssign (unsigned deviceId, CGrLight * light, uint32_t batchMask) {
    LightSlot * record = &s_lightSlots[light->m_slot];
    if (record->light == light) {
        LightOrderMove(light->m_slot, true);
        return light->m_slot;
    }
    unsigned slot = light->m_slot;
    if (record->light) {
        slot = GR_LIGHT_SLOTS;
        for (unsigned pos = 0; pos < GR_LIGHT_SLOTS; ++pos) {
            if (!(batchMask >> s_lightOrder[pos] & 1)) {
                slot = s_lightOrder[pos];
                break;
            }
        }
        if (slot == GR_LIGHT_SLOTS)
            return GR_LIGHT_SLOTS;
    }
    s_lightSlots[slot].light = light;
    LightOrderMove(slot, true);
    light->m_slot = slot;

    auto * packet = (DdiCmdSetLight *) GrDeviceAllocCommandById(deviceId, 2, sizeof(DdiCmdSetLight));
    packet->head.opcode = DDI_CMD_SET_LIGHT;
    packet->slot        = slot;
    packet->type        = light->m_type;
    for (unsigned i = 0; i < 3; ++i) {
        packet->color[i]  = light->m_color[i];
        packet->color2[i] = light->m_color2[i];
    }
    packet->vector[0] = light->m_vector.x;
    packet->vector[1] = light->m_vector.y;
    packet->vector[2] = light->m_vector.z;
    packet->nearDist  = light->m_nearDist;
    packet->farDist   = light->m_farDist;
    return slot;
}

// False when the light reaches the bound but no slot is left for it.
bool LightCollectOne (unsigned deviceId, CGrLight * light, const GrBound & bound, uint32_t * mask,
                      uint32_t * batchMask, unsigned * count) {
    if (light->m_nearDist != UNATTENUATING_NEAR_DIST) {
        const MathVec3 & c = light->m_vector;
        float            r = light->m_farDist;
        if (!GrBoundOverlapsBox(bound, { c.x - r, c.y - r, c.z - r }, { c.x + r, c.y + r, c.z + r }))
            return true;
    }
    unsigned slot = LightSlotAssign(deviceId, light, *batchMask);
    if (slot == GR_LIGHT_SLOTS)
        return false;
    *mask      |= 1u << slot;
    *batchMask |= 1u << slot;
    ++*count;
    return true;
}

bool LightZoneCollect (unsigned deviceId, CGrLightZone * zone, const GrBound & bound, uint32_t * mask,
                       uint32_t * batchMask) {
    unsigned count = 0;
    for (CGrLight * light = zone->m_lights.Head(); light; light = zone->m_lights.Next(light)) {
        if (zone->m_partition)
            ASSERT(!light->IsOmni() || light->GetFarDist() == UNATTENUATING_NEAR_DIST);
        if (!LightCollectOne(deviceId, light, bound, mask, batchMask, &count))
            return false;
    }
    if (Partition * partition = zone->m_partition) {
        const MathVec3 & c = bound.m_center;
        float            r = bound.m_sphereRadius;
        LightPartitionGather(partition, { c.x - r, c.y - r, c.x + r, c.y + r });
        for (void * object : s_partitionLights) {
            if (!LightCollectOne(deviceId, (CGrLight *) object, bound, mask, batchMask, &count))
                return false;
        }
    }
    if (count >= s_largestZoneCount)
        s_largestZoneCount = count;
    return true;
}

void ColorFromBytes (float out[3], const uint8_t color[3], float intensity) {
    for (unsigned i = 0; i < 3; ++i)
        out[i] = color[i] * intensity / 255.0f;
}

CGrLight * LightFromHandle (HGrLight light) {
    auto * ptr = static_cast<CGrLight *>(HandleGet(light, GR_LIGHT_KEY));
    ASSERT(ptr);
    return ptr;
}

HGrLight LightMakeHandle (CGrLight * light) {
    light->AddRef();
    auto handle = (HGrLight) HandleCreate(light, "HGrLight", GR_LIGHT_KEY, nullptr, nullptr);
    light->Release();
    return handle;
}

} // namespace

CGrLight::CGrLight (CGrLightZone * zone, bool holdZone, unsigned type, const uint8_t color[3], float intensity)
    : m_zone(zone), m_holdsZone(holdZone), m_type(type) {
    if (holdZone)
        zone->AddRef();
    ColorFromBytes(m_color, color, intensity);
}

// A destroyed light's record forgets it at once: a later light at the same
// address must not count as loaded.
CGrLight::~CGrLight () {
    LightSlotInvalidate(this);
    m_zone->m_lights.Unlink(this);
    if (IsOmni() && m_zone->m_partition)
        PartitionRemove(m_zone->m_partition, this);
    if (m_holdsZone)
        m_zone->Release();
}

CGrLightZone::~CGrLightZone () {
    if (s_currentZone == this)
        s_currentZone = s_defaultZone == this ? nullptr : s_defaultZone;
    if (s_defaultZone == this)
        s_defaultZone = nullptr;
    for (CGrLight * light : m_ownedLights)
        light->Release();
    m_lights.UnlinkAll();
    LightZoneDropPartition(this);
}

// ---------------------------------------------------------------------------
// Lights
// ---------------------------------------------------------------------------

namespace {

HGrLight LightCreate (CGrLightZone * zone, unsigned type, const uint8_t color[3], float intensity) {
    auto * light = new CGrLight(zone, true, type, color, intensity);
    LightSlotInvalidate(light);
    LightPlace(light);
    return LightMakeHandle(light);
}

} // namespace

HGrLight GrLightCreate (unsigned type, const uint8_t color[3], float intensity) {
    ASSERT(PropIsInteractive());
    ASSERT(type < GR_LIGHTTYPES);
    if (!s_defaultZone)
        s_defaultZone = new CGrLightZone(0);
    if (!s_currentZone)
        s_currentZone = s_defaultZone;
    return LightCreate(s_defaultZone, type, color, intensity);
}

HGrLight GrLightCreateInZone (HGrLightZone zone, unsigned type, const uint8_t color[3], float intensity) {
    ASSERT(PropIsInteractive());
    ASSERT(type < GR_LIGHTTYPES);
    CGrLightZone * zonePtr = GrLightZoneFromHandle(zone);
    return LightCreate(zonePtr, type, color, intensity);
}

void GrLightEnable (HGrLight light) {
    CGrLight * ptr = LightFromHandle(light);
    if (ptr->m_enabled)
        return;
    ptr->m_enabled = true;
    LightSlotInvalidate(ptr);
    LightPlace(ptr);
}

void GrLightDisable (HGrLight light) {
    CGrLight * ptr = LightFromHandle(light);
    if (!ptr->m_enabled)
        return;
    ptr->m_enabled = false;
    LightSlotInvalidate(ptr);
    LightPlace(ptr);
}

void GrLightSetColor (HGrLight light, const uint8_t color[3], float intensity) {
    CGrLight * ptr = LightFromHandle(light);
    ColorFromBytes(ptr->m_color, color, intensity);
    LightSlotInvalidate(ptr);
}

void GrLightSetSecondColor (HGrLight light, const uint8_t color[3], float intensity) {
    CGrLight * ptr = LightFromHandle(light);
    ColorFromBytes(ptr->m_color2, color, intensity);
    LightSlotInvalidate(ptr);
}

void GrLightSetRange (HGrLight light, float nearDist, float farDist) {
    CGrLight * ptr = LightFromHandle(light);
    ptr->CheckOmni();
    if (ptr->m_nearDist == nearDist && ptr->m_farDist == farDist)
        return;
    ptr->m_nearDist = nearDist;
    ptr->m_farDist  = farDist;
    LightSlotInvalidate(ptr);
    LightPlace(ptr);
}

void GrLightSetDirection (HGrLight light, const MathVec3 & direction, bool transform) {
    CGrLight * ptr = LightFromHandle(light);
    ptr->CheckDirectional();
    MathVec3 vector = direction;
    if (transform)
        GrMatrixRotateVector(*GrTransformGetMatrix(GR_TRANSFORM_WORLD), &vector, direction);
    MathNormalize3(&vector);
    ptr->m_vector = vector;
    LightSlotInvalidate(ptr);
}

void GrLightSetPosition (HGrLight light, const MathVec3 & position, bool transform) {
    CGrLight * ptr = LightFromHandle(light);
    ptr->CheckOmni();
    MathVec3 point = position;
    if (transform)
        point = GrMatrixTransformPoint(*GrTransformGetMatrix(GR_TRANSFORM_WORLD), position);
    if (point.x == ptr->m_vector.x && point.y == ptr->m_vector.y && point.z == ptr->m_vector.z)
        return;
    ptr->m_vector = point;
    LightSlotInvalidate(ptr);
    LightPlace(ptr);
}

void GrLightGetState (HGrLight light, GrLightState * state) {
    const CGrLight * ptr = LightFromHandle(light);
    state->type = ptr->m_type;
    for (unsigned i = 0; i < 3; ++i) {
        state->color[i]  = ptr->m_color[i];
        state->color2[i] = ptr->m_color2[i];
    }
    state->vector   = ptr->m_vector;
    state->nearDist = ptr->m_nearDist;
    state->farDist  = ptr->m_farDist;
    state->enabled  = ptr->m_enabled;
    state->slot     = ptr->m_slot;
}

// ---------------------------------------------------------------------------
// Zones
// ---------------------------------------------------------------------------

HGrLightZone GrLightZoneCreate (uint32_t flags) {
    ASSERT(PropIsInteractive());
    auto * zone = new CGrLightZone(flags);
    zone->AddRef();
    auto handle = (HGrLightZone) HandleCreate(zone, "HGrLightZone", GR_LIGHT_ZONE_KEY, nullptr, nullptr);
    zone->Release();
    return handle;
}

CGrLightZone * GrLightZoneFromHandle (HGrLightZone zone) {
    auto * zonePtr = static_cast<CGrLightZone *>(HandleGet(zone, GR_LIGHT_ZONE_KEY));
    ASSERT(zonePtr);
    return zonePtr;
}

void GrLightZoneSelect (HGrLightZone zone) {
    s_currentZone = GrLightZoneFromHandle(zone);
}

CGrLightZone * GrLightZoneSelectDefault () {
    s_currentZone = s_defaultZone;
    return s_defaultZone;
}

CGrLightZone * GrLightZoneGetCurrent () {
    return s_currentZone;
}

void GrLightZoneAddRef (CGrLightZone * zone) {
    zone->AddRef();
}

void GrLightZoneRelease (CGrLightZone * zone) {
    zone->Release();
}

unsigned GrLightZoneGetLightCount (const CGrLightZone * zone) {
    unsigned count = 0;
    for (const CGrLight * light = zone->m_lights.Head(); light; light = zone->m_lights.Next(light))
        ++count;
    return count;
}

void GrLightZoneSetPartition (HGrLightZone zone, const MathRect & worldRect, unsigned cellSize) {
    CGrLightZone * ptr = zone ? static_cast<CGrLightZone *>(HandleGet(zone, GR_LIGHT_ZONE_KEY)) : s_defaultZone;
    ASSERT(ptr);
    // The old partition's lights move into the new one: dropped, they would
    // stay dark until their next change.
    TArray<CGrLight *> moving;
    if (ptr->m_partition) {
        LightPartitionGather(ptr->m_partition, ptr->m_worldRect);
        for (void * light : s_partitionLights)
            moving.Add((CGrLight *) light);
        LightZoneDropPartition(ptr);
    }
    LightZoneBuildPartition(ptr, worldRect, cellSize);
    for (CGrLight * light = ptr->m_lights.Head(), * next; light; light = next) {
        next = ptr->m_lights.Next(light);
        if (light->IsOmni() && light->m_farDist != UNATTENUATING_NEAR_DIST)
            moving.Add(light);
    }
    for (CGrLight * light : moving)
        LightPlace(light);
}

namespace {

void LightZoneCopyLight (CGrLightZone * clone, const CGrLight * source) {
    const uint8_t black[3] = {};
    auto *        copy     = new CGrLight(clone, false, source->m_type, black, 0);
    for (unsigned i = 0; i < 3; ++i) {
        copy->m_color[i]  = source->m_color[i];
        copy->m_color2[i] = source->m_color2[i];
    }
    copy->m_vector   = source->m_vector;
    copy->m_nearDist = source->m_nearDist;
    copy->m_farDist  = source->m_farDist;
    copy->m_enabled  = source->m_enabled;
    copy->m_slot     = source->m_slot;
    copy->AddRef();
    clone->m_ownedLights.Add(copy);
    LightPlace(copy);
}

} // namespace

// The clone owns its copies and frees them with itself.
CGrLightZone * GrLightZoneClone (const CGrLightZone * zone) {
    auto * clone = new CGrLightZone(zone->m_flags);
    clone->AddRef();
    clone->m_worldRect = zone->m_worldRect;
    clone->m_cellSize  = zone->m_cellSize;
    if (zone->m_partition)
        LightZoneBuildPartition(clone, zone->m_worldRect, zone->m_cellSize);
    for (const CGrLight * source = zone->m_lights.Head(); source; source = zone->m_lights.Next(source))
        LightZoneCopyLight(clone, source);
    if (zone->m_partition) {
        LightPartitionGather(zone->m_partition, zone->m_worldRect);
        for (void * source : s_partitionLights)
            LightZoneCopyLight(clone, (const CGrLight *) source);
    }
    return clone;
}

// ---------------------------------------------------------------------------
// Collection and slots
// ---------------------------------------------------------------------------

bool GrLightCollect (unsigned deviceId, CGrLightZone * zone, CGrLightZone * extraZone, const GrBound & bound,
                     uint32_t * mask, uint32_t * batchMask) {
    *mask       = 0;
    bool result = true;
    if (extraZone)
        result = LightZoneCollect(deviceId, extraZone, bound, mask, batchMask);
    if (!zone) {
        zone = s_currentZone;
        if (!zone)
            return result;
    }
    if (result)
        result = LightZoneCollect(deviceId, zone, bound, mask, batchMask);
    if (zone == s_defaultZone || (zone->m_flags & GR_LIGHT_ZONE_EXCLUSIVE))
        return result;
    if (result && s_defaultZone)
        result = LightZoneCollect(deviceId, s_defaultZone, bound, mask, batchMask);
    return result;
}

void GrLightResetSlots () {
    for (unsigned pos = GR_LIGHT_SLOTS; pos-- > 0;) {
        LightSlot & record = s_lightSlots[s_lightOrder[pos]];
        if (!record.light)
            break;
        record.light = nullptr;
    }
}

void GrLightEndFrame () {
    GrPerfAdd(GRLIGHT_COUNTER_ZONE_LIGHTS, s_largestZoneCount);
    s_largestZoneCount = 0;
}

uint32_t GrLightGetAmbient () {
    return 0;
}
