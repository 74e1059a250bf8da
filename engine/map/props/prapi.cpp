// The props store: its life, the frame's candidates, the requests by prop,
// the debug visibility modes and the queries of the map and its builds.

#include "engine/map/props/prlocal.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "engine/map/mapvis.h"
#include "engine/model/mdlcollide.h"
#include "engine/services/postproc/postproc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float PROPS_MIN_INTERSECT_DIST = 0.1f;
// Cells the partition can hold a side.
constexpr float PROPS_MAX_CELLS = 256.0f;

unsigned s_rangeFactor = 1;

uint32_t ColorHash (const PropColor & color) {
    uint32_t words[5];
    memcpy(words, &color, sizeof(words));
    return words[0] ^ words[1] ^ words[2] ^ words[3] ^ words[4];
}

bool ColorEquals (const PropColor & a, const PropColor & b) {
    return a.brightness == b.brightness && a.contrast == b.contrast && a.hueAngle == b.hueAngle
        && a.hueSaturation == b.hueSaturation && a.hueValue == b.hueValue;
}

uint16_t FindColor (Props * props, const PropColor & color) {
    const uint32_t hash = ColorHash(color);
    for (unsigned i = 1; i < props->colors.Count(); ++i) {
        if (props->colors[i].hash == hash && ColorEquals(props->colors[i].color, color))
            return (uint16_t) i;
    }
    return (uint16_t) props->colors.Add({ hash, color });
}

uint16_t FindCallback (Props * props, uint32_t key, FPropTextureCallback callback) {
    if (!key)
        return 0;
    for (unsigned i = 1; i < props->callbacks.Count(); ++i) {
        if (props->callbacks[i].key == key)
            return (uint16_t) i;
    }
    return (uint16_t) props->callbacks.Add({ key, callback });
}

void DestroyProp (Props * props, IProps::Prop * prop) {
    HandleCloseSafe(prop->model);
    MemFree(prop->textureName);
    if (!(prop->flags & PROP_FLAG_GLOBAL))
        PartitionRemove(&props->partition, prop);
    delete prop;
}

} // namespace

void PropsSetRangeScale (unsigned factor) {
    s_rangeFactor = factor ? factor : 1;
}

IProps::Prop * PropGet (const Props * props, unsigned propIndex) {
    ASSERT(props);
    if (propIndex >= props->propArray.Count())
        ErrorAssert("propIndex < props->propArray.Count()", __FILE__, __LINE__);
    return props->propArray[propIndex];
}

Props * PropsCreate (const MathRect & worldRect) {
    const float cellSize = (float) PROPS_CHUNK_TILES * MAP_TILE_SIZE;
    if (!((worldRect.x1 - worldRect.x0) / cellSize < PROPS_MAX_CELLS - 0.5f
          && (worldRect.y1 - worldRect.y0) / cellSize < PROPS_MAX_CELLS - 0.5f))
        return nullptr;
    Props * props = new Props;
    props->colors.Add({});
    props->callbacks.Add({});
    props->range = std::min(PROPS_RANGE * (float) s_rangeFactor, PROPS_RANGE_MAX);
    props->partition.m_entryOffset = (int) offsetof(IProps::Prop, entry);
    props->partition.m_queryStamp  = 0;
    PartitionCreate(&props->partition, worldRect, PROPS_CHUNK_TILES);
    props->partition.m_viewRadius = MathCeilUnsigned(props->range * props->partition.m_invCellSize);
    props->partition.m_visLevel   = PROPS_VIS_LEVEL;
    props->renderTarget           = PostProcGetRenderTarget(PROPS_RENDER_TARGET);
    return props;
}

void PropsDestroy (Props * props) {
    if (!props)
        return;
    for (IProps::Prop * prop : props->propArray)
        DestroyProp(props, prop);
    PartitionDestroy(&props->partition);
    props->keyHash.Destroy();
    while (PropModelFile * file = props->modelFiles.Head()) {
        props->modelFiles.Remove(file);
        delete file;
    }
    delete props;
}

PropModelFile * PropFindModelFile (Props * props, const wchar_t name[]) {
    if (PropModelFile * file = props->modelFiles.Find(THashKeyStrI(name)))
        return file;
    PropModelFile * file = new PropModelFile(name);
    props->modelFiles.Add(file);
    return file;
}

void PropsUpdate (Props * props, const MathVec3 & eye, const MathVec3 & target, float maxRange) {
    ASSERT(props);
    PropsSegment & segment = props->segment;
    segment.start          = eye;
    segment.vector         = { target.x - eye.x, target.y - eye.y, target.z - eye.z };
    segment.length         = std::sqrt(segment.vector.x * segment.vector.x + segment.vector.y * segment.vector.y
                                       + segment.vector.z * segment.vector.z);
    // The eye at the target has no direction; the fade takes it as clear.
    segment.unit = segment.length > 0 ? MathVec3{ segment.vector.x / segment.length, segment.vector.y / segment.length,
                                                  segment.vector.z / segment.length }
                                      : MathVec3{};

    PartitionView & partition = props->partition;
    partition.m_viewRadius    = MathCeilUnsigned(partition.m_invCellSize * std::max(0.0f, std::min(props->range, maxRange)));
    props->mainList.SetCount(0);
    props->reflectionList.SetCount(0);
    PartitionQueryView(&partition, { eye.x, eye.y }, MapVisGetLevel(0, partition.m_visLevel, nullptr),
                       MapVisGetLevel(1, partition.m_visLevel, nullptr));
    const uint32_t stamp = ++partition.m_queryStamp;
    for (PartitionCell * cell : partition.m_results) {
        for (IPartition::Tag * tag = cell->tags.Head(); tag; tag = cell->tags.Next(tag)) {
            IProps::Prop * prop = (IProps::Prop *) tag->object;
            if ((cell->visFlags & PARTITION_VIS_FIRST) && prop->entry.stamp[0] != stamp) {
                prop->entry.stamp[0] = stamp;
                props->mainList.Add(prop);
            }
            if ((cell->visFlags & PARTITION_VIS_SECOND) && prop->entry.stamp[1] != stamp) {
                prop->entry.stamp[1] = stamp;
                props->reflectionList.Add(prop);
            }
        }
    }
    for (IProps::Prop * prop : props->globalProps) {
        props->mainList.Add(prop);
        props->reflectionList.Add(prop);
    }
}

void PropsEnableFade (Props * props, bool enable) {
    ASSERT(props);
    props->fadeOff = enable ? 0 : 1;
}

void PropsCycleVisMode (Props * props) {
    ASSERT(props);
    if (props->visMode >= PROPS_VIS_MODES)
        ASSERT_SWITCH(props->visMode);
    const unsigned previous = props->visMode;
    props->visMode          = (previous + 1) % PROPS_VIS_MODES;
    for (IProps::Prop * prop : props->propArray) {
        if (!prop->model)
            continue;
        if (previous == 5)
            ModelSetDebugTint(prop->model, 0);
        PropApplyVisMode(props, prop);
    }
}

unsigned PropsGetCount (const Props * props) {
    ASSERT(props);
    return props->propArray.Count();
}

const wchar_t * PropsGetModelName (const Props * props, unsigned propIndex) {
    const IProps::Prop * prop = PropGet(props, propIndex);
    return prop->model ? prop->modelData->GetString() : nullptr;
}

HModel PropsGetModel (const Props * props, unsigned propIndex) {
    const IProps::Prop * prop = PropGet(props, propIndex);
    return prop->model ? (HModel) HandleDuplicate(prop->model) : nullptr;
}

int PropsFindByKey (const Props * props, uint32_t key) {
    ASSERT(props);
    const PropKeyRecord * record = props->keyHash.Find(THashKeyVal<uint32_t>(key));
    return record ? (int) record->propIndex : -1;
}

void PropsPlaySequence (Props * props, unsigned propIndex, uint32_t sequenceId, unsigned flags) {
    IProps::Prop * prop = PropGet(props, propIndex);
    prop->sequenceId    = sequenceId;
    prop->sequenceFlags = flags;
    if (prop->model)
        ModelPlaySequence(prop->model, sequenceId, flags);
}

void PropsSetColor (Props * props, unsigned propIndex, const PropColor & color) {
    IProps::Prop * prop  = PropGet(props, propIndex);
    const uint16_t index = FindColor(props, color);
    if (index == prop->colorIndex)
        return;
    prop->colorIndex = index;
    if (prop->model)
        PropApplyColor(props, prop);
}

void PropsSetCallback (Props * props, unsigned propIndex, uint32_t key, FPropTextureCallback callback) {
    IProps::Prop * prop = PropGet(props, propIndex);
    prop->callbackIndex = FindCallback(props, key, callback);
    if (prop->model)
        PropApplyCallback(props, prop);
}

void PropsRestoreBlitTexture (Props * props, unsigned propIndex, unsigned slot) {
    IProps::Prop * prop = PropGet(props, propIndex);
    if (prop->model)
        ModelRestoreBlitTexture(prop->model, slot);
}

int PropsIntersectBounds (const Props * props, unsigned propIndex, const MathVec3 & start,
                          const MathVec3 & direction, float * dist) {
    const IProps::Prop * prop = PropGet(props, propIndex);
    ASSERT(dist);
    if (*dist < PROPS_MIN_INTERSECT_DIST)
        return 0;
    const MathVec3 d = { direction.x * *dist, direction.y * *dist, direction.z * *dist };
    const float    s = prop->scale;
    const MathCircle circle = { prop->position.x, prop->position.y, s * prop->modelData->radius };
    float t0 = 0, t1 = 0;
    if (!MathIntersectSegmentCircle({ start.x, start.y }, { d.x, d.y }, circle, &t0, &t1))
        return 0;
    // The up axis is -z: the top is the smaller z.
    const float topZ    = prop->position.z - s * prop->modelData->top;
    const float bottomZ = prop->position.z - s * prop->modelData->bottom;
    const float z0 = start.z + t0 * d.z, z1 = start.z + t1 * d.z;
    if ((z0 <= topZ && z1 <= topZ) || (z0 >= bottomZ && z1 >= bottomZ))
        return 0;
    *dist = t0 * std::sqrt(d.x * d.x + d.y * d.y);
    return 1;
}

int PropsIntersectModel (const Props * props, unsigned propIndex, const MathVec3 & start,
                         const MathVec3 & direction, float * dist) {
    const IProps::Prop * prop = PropGet(props, propIndex);
    ASSERT(dist);
    if (!prop->model || !prop->grCount || prop->drawnFrame != props->drawCounter)
        return 0;
    if (prop->grIndex + prop->grCount > props->grModels.Count())
        ErrorAssert("prop->grIndex + prop->grCount <= props->grModels.Count()", __FILE__, __LINE__);
    int hit = 0;
    for (unsigned i = 0; i < prop->grCount; ++i)
        hit |= GrModelIntersectRay(props->grModels[prop->grIndex + i], start, direction, 0, dist, 0) ? 1 : 0;
    return hit;
}

int PropsQueryIntersect (const Props * props, const MathVec3 & start, const MathVec3 & direction, float * dist,
                         unsigned * propIndex, unsigned * propLayer) {
    ASSERT(props);
    ASSERT(propIndex);
    ASSERT(propLayer);
    *propIndex = 0;
    *propLayer = 0;
    int hit    = 0;
    for (const IProps::Prop * prop : props->mainList) {
        uint32_t layer = 0;
        if (prop->model && ModelQueryIntersect(prop->model, start, direction, 0, dist, &layer)) {
            *propIndex = prop->index;
            *propLayer = layer;
            hit        = 1;
        }
    }
    return hit;
}

int PropsQueryAltitude (const Props * props, unsigned propIndex, unsigned layer, const MathVec3 & point,
                        float radius, float * altitude) {
    const IProps::Prop * prop = PropGet(props, propIndex);
    ASSERT(altitude);
    *altitude = 0;
    return prop->model ? ModelQueryAltitude(prop->model, point, layer + 1, radius, altitude) : 0;
}

void PropsGetPlacements (const Props * props, TArray<PropPlacement> * placements) {
    ASSERT(props && placements);
    for (const IProps::Prop * prop : props->propArray) {
        placements->Add({ prop->modelData->GetString(), prop->position, prop->forward, prop->up, prop->scale,
                          prop->keyRecord ? prop->keyRecord->GetValue() : UINT32_MAX, prop->flags, prop->index });
    }
}

const uint16_t * PropsGetPathData (const Props * props, unsigned * count) {
    ASSERT(props);
    ASSERT(count);
    *count = props->pathLayers.Count();
    return props->pathLayers.Ptr();
}

void PropsGetCollisionPoints (const Props * props, TArray<PropCollisionPoint> * collisionPoints,
                              TArray<PropPortalPoint> * portalPoints) {
    ASSERT(props);
    ASSERT(collisionPoints);
    ASSERT(portalPoints);
    for (const PropCollisionPoint & point : props->collisionPoints)
        collisionPoints->Add(point);
    for (const PropPortalPoint & point : props->portalPoints)
        portalPoints->Add(point);
}
