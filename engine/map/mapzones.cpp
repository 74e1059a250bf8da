// The Zones chunk's routines. A bloat keeps the zones it imports from its
// own output: the path and sight builds collect their placements.

#include "engine/map/mapcomponents.h"

#include "base/rtl/error.h"
#include "engine/map/mapdata.h"
#include "engine/map/zones/zones.h"

namespace {

MathRect ZonesRect (const MapParams & params) {
    return { params.rect.x0, params.rect.y0, params.rect.x1, params.rect.y1 };
}

} // namespace

void MapZonesCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    // A map wider than the zones' partition holds goes without zones.
    map->zones = ZonesCreate(ZonesRect(map->params), map->params.flags);
}

void MapZonesDestroy (unsigned, Map * map) {
    if (map->zones)
        ZonesDestroy(map->zones);
    map->zones = nullptr;
}

int MapZonesLoad (unsigned, const wchar_t[], unsigned type, unsigned, unsigned bytes, const void * data,
                  const wchar_t dependencies[], MapProgress *, Map * map) {
    if (type != MAP_TYPE_CLIENT)
        return 1;
    map->zones = ZonesImport(ZonesRect(map->params), map->params.flags, bytes, data, dependencies);
    return map->zones ? 1 : 0;
}

int MapZonesBloat (unsigned, unsigned type, unsigned bytes, const void * data, const wchar_t dependencies[],
                   MapBloatContext * context, MapProgress *, TArray<uint8_t> * out) {
    ASSERT(type != MAP_TYPE_SERVER);
    const unsigned start = out->Count();
    if (!ZonesBloat(ZonesRect(context->params), context->params.flags, bytes, data, out))
        return 0;
    context->zones = ZonesImport(ZonesRect(context->params), context->params.flags, out->Count() - start,
                                 out->Ptr() + start, dependencies);
    return context->zones ? 1 : 0;
}
