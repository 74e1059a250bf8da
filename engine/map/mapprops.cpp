// The map's props: the Props chunk's routines, and the map interface's
// requests by key and prop queries.

#include "engine/map/mapcomponents.h"

#include "base/rtl/error.h"
#include "engine/map/mapdata.h"
#include "engine/map/props/props.h"

namespace {

constexpr float MAP_PROPS_BLOAT_COST  = 0.9f;
constexpr float MAP_PROPS_IMPORT_COST = 0.1f;

MathRect Rect (const MapParams & params) {
    return { params.rect.x0, params.rect.y0, params.rect.x1, params.rect.y1 };
}

Map * PropsMap () {
    Map * map = MapGetCurrent();
    ASSERT(map);
    return map;
}

// The prop carrying the key in the current map, or -1. The server names
// props by key, and may do so while no map is loaded: no prop then.
int FindByKey (uint32_t key) {
    Map * map = MapGetCurrent();
    return map && map->props ? PropsFindByKey(map->props, key) : -1;
}

} // namespace

void MapPropsCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    // A map wider than the props' grid holds goes without props.
    map->props = PropsCreate(Rect(map->params));
}

void MapPropsDestroy (unsigned, Map * map) {
    PropsDestroy(map->props);
    map->props = nullptr;
}

int MapPropsLoad (unsigned, const wchar_t[], unsigned type, unsigned, unsigned bytes, const void * data,
                  const wchar_t dependencies[], MapProgress *, Map * map) {
    if (type != MAP_TYPE_CLIENT)
        return 1;
    if (!bytes || !data)
        return 0;
    map->props = PropsImport(Rect(map->params), bytes, data, dependencies, false);
    return map->props ? 1 : 0;
}

int MapPropsBloat (unsigned, unsigned type, unsigned bytes, const void * data, const wchar_t dependencies[],
                   MapBloatContext * context, MapProgress * progress, TArray<uint8_t> * out) {
    ASSERT(type != MAP_TYPE_SERVER);
    if (!bytes || !data)
        return 0;
    const unsigned start = out->Count();
    MapProgressPush(progress, MAP_PROPS_BLOAT_COST);
    const bool bloated = PropsBloat(bytes, data, dependencies, progress, out);
    MapProgressPop(progress);
    if (!bloated)
        return 0;
    // Kept for the path and sight builds; the bloat destroys it.
    MapProgressPush(progress, MAP_PROPS_IMPORT_COST);
    context->props = PropsImport(Rect(context->params), out->Count() - start, out->Ptr() + start, dependencies, true);
    MapProgressPop(progress);
    return context->props ? 1 : 0;
}

void MapPropPlaySequence (uint32_t key, uint32_t sequenceId, unsigned flags) {
    if (const int prop = FindByKey(key); prop >= 0)
        PropsPlaySequence(PropsMap()->props, (unsigned) prop, sequenceId, flags);
}

void MapPropSetColor (uint32_t key, const PropColor & color) {
    if (const int prop = FindByKey(key); prop >= 0)
        PropsSetColor(PropsMap()->props, (unsigned) prop, color);
}

void MapPropSetCallback (uint32_t key, uint32_t callbackKey, FPropTextureCallback callback) {
    if (const int prop = FindByKey(key); prop >= 0)
        PropsSetCallback(PropsMap()->props, (unsigned) prop, callbackKey, callback);
}

void MapPropRestoreBlitTexture (uint32_t key, unsigned slot) {
    if (const int prop = FindByKey(key); prop >= 0)
        PropsRestoreBlitTexture(PropsMap()->props, (unsigned) prop, slot);
}

void MapPropSetPathEnabled (uint32_t key, unsigned layer, bool enabled) {
    const int prop = FindByKey(key);
    if (prop < 0)
        return;
    Map * map = PropsMap();
    if (!map->path)
        return;
    if (const unsigned plane = PathGetPropMapIndex(map->path, (unsigned) prop, layer)) {
        if (enabled)
            PathEnableMap(map->path, plane);
        else
            PathDisableMap(map->path, plane);
    }
}

void MapPropsCycleVisMode () {
    if (Map * map = PropsMap(); map->props)
        PropsCycleVisMode(map->props);
}

const wchar_t * MapGetPropName (unsigned propIndex) {
    Map * map = PropsMap();
    return map->props ? PropsGetModelName(map->props, propIndex) : nullptr;
}

int MapQueryPropIntersect (const MathVec3 & start, const MathVec3 & direction, float * dist, unsigned * propIndex) {
    ASSERT(dist && propIndex);
    Map * map  = PropsMap();
    *propIndex = 0;
    int hit    = 0;
    const unsigned count = map->props ? PropsGetCount(map->props) : 0;
    for (unsigned i = 0; i < count; ++i) {
        float bounds = *dist;
        if (PropsIntersectBounds(map->props, i, start, direction, &bounds)
            && PropsIntersectModel(map->props, i, start, direction, dist)) {
            *propIndex = i;
            hit        = 1;
        }
    }
    return hit;
}
