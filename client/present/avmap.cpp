// The per-map context of the agent views: what the mission client said of
// the map when it loaded, so that a map's views keep one answer while the
// mission client moves on to the next, and the map's ground for the
// footprints.

#include "client/present/avlocal.h"
#include "client/present/avcharhost.h"

namespace {

struct AvMapContext {
    unsigned    kind         = AV_MAP_NONE;
    uint32_t    missionFlags = 0;
    uint32_t    missionWord  = 0;
    AvMapGround ground;
};

AvMapContext s_avMap;

} // namespace

void AvMapInit () {
    const AvCharHost & host = AvCharGetHost();
    AvMapContextReset();
    s_avMap.kind         = host.getMap();
    s_avMap.missionFlags = host.getMissionFlags();
    s_avMap.missionWord  = host.getMissionWord();
    // Views made without a loaded map (the clients' own tests) have no ground.
    if (!MapIsCreated())
        return;
    AvMapGround & ground = s_avMap.ground;
    ground.tileTypes     = MapGetTerrainTileTypes(&ground.tileTypeCount);
    MapRect rect;
    MapGetRect(&rect);
    MapQueryVertexRect(rect, 1, &ground.vertexRect, nullptr, nullptr);
    ground.tileIds.emplace(MapGridIterInit(ground.vertexRect));
    ground.heights.emplace(MapTileIterInit(ground.vertexRect));
}

void AvMapContextReset () {
    s_avMap.kind         = AV_MAP_NONE;
    s_avMap.missionFlags = 0;
    s_avMap.missionWord  = 0;
    s_avMap.ground.tileIds.reset();
    s_avMap.ground.heights.reset();
    s_avMap.ground.tileTypes     = nullptr;
    s_avMap.ground.tileTypeCount = 0;
    s_avMap.ground.vertexRect    = {};
}

unsigned AvMapGetKind () {
    return s_avMap.kind;
}

uint32_t AvMapGetMissionFlags () {
    return s_avMap.missionFlags;
}

uint32_t AvMapGetMissionWord () {
    return s_avMap.missionWord;
}

const AvMapGround * AvMapGetGround () {
    return s_avMap.ground.heights ? &s_avMap.ground : nullptr;
}
