// Chunk routines of the visibility data, the occluders and the cube maps.

#include "engine/map/mapcomponents.h"

#include "engine/map/mapcubemap.h"
#include "engine/map/mapdata.h"
#include "engine/map/mapvis.h"
#include "engine/map/occluders/occluders.h"

#include "engine/gr/gr.h"

bool MapHasDevice () {
    return GrDeviceGetDefaultId() != DDI_INVALID_ID;
}

MathRect MapWorldRect (const Map & map) {
    const MapRect & r = map.params.rect;
    return { r.x0, r.y0, r.x1, r.y1 };
}

void MapCubeMapCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    map->cubeMap = CubeMapCreate();
}

void MapCubeMapDestroy (unsigned, Map * map) {
    CubeMapDestroy(map->cubeMap);
    map->cubeMap = nullptr;
}

int MapCubeMapLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                    const wchar_t dependencies[], MapProgress *, Map * map) {
    map->cubeMap = CubeMapImport(bytes, data, dependencies);
    return map->cubeMap ? 1 : 0;
}

void MapVisDataCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    map->visData = nullptr;
}

void MapVisDataDestroyChunk (unsigned, Map * map) {
    MapVisDataDestroy(map->visData);
    map->visData = nullptr;
}

int MapVisDataLoad (unsigned, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data, const wchar_t[],
                    MapProgress *, Map * map) {
    const MapRect & rect   = map->params.rect;
    float           margin = MAP_VIS_DEFAULT_MARGIN;
    map->visData = MapVisDataImport(bytes, data, rect.x1 - rect.x0, rect.y1 - rect.y0, &margin);
    if (map->visData)
        MapVisSetMargin(margin);
    return 1;
}

void MapOccludersCreate (const MathVec2 &, unsigned, unsigned, MapProgress *, Map * map) {
    map->occluders = OccludersCreate();
}

void MapOccludersDestroy (unsigned, Map * map) {
    OccludersDestroy(map->occluders);
    map->occluders = nullptr;
}

int MapOccludersLoad (unsigned stage, const wchar_t[], unsigned, unsigned, unsigned bytes, const void * data,
                      const wchar_t[], MapProgress *, Map * map) {
    map->occluders = stage == MAP_STAGE_BLOAT ? OccludersImport(bytes, data) : OccludersCreate();
    return map->occluders ? 1 : 0;
}
