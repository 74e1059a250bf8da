// The Collision kind's chunk routines: only a bloat reads the block.

#include "engine/map/mapcomponents.h"

#include "base/rtl/error.h"
#include "engine/map/collision/collapi.h"
#include "engine/map/mapdata.h"

void MapCollisionCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    map->collision = CollisionCreate();
}

void MapCollisionDestroy (unsigned, Map * map) {
    CollisionDestroy(map->collision);
    map->collision = nullptr;
}

int MapCollisionLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned, const void *, const wchar_t[],
                      MapProgress *, Map * map) {
    map->collision = CollisionCreate();
    return 1;
}

// The driver copies the block; the context keeps what it reads for the path
// build, and the driver destroys it.
int MapCollisionBloat (unsigned, unsigned type, unsigned bytes, const void * data, const wchar_t[],
                       MapBloatContext * context, MapProgress *, TArray<uint8_t> *) {
    ASSERT(type != MAP_TYPE_SERVER);
    if (type != MAP_TYPE_CLIENT && type != MAP_TYPE_FULL)
        return 1;
    context->collision = CollisionRead(bytes, data);
    return context->collision ? 1 : 0;
}
