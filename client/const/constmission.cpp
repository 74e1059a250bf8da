// Missions, chapters, worlds and the world-map tile files.

#include "client/const/constmission.h"

#include "base/rtl/error.h"
#include "base/rtl/mem.h"

namespace {

#include "constmission_tables.inc"

STATIC_ASSERT(arrsize(s_missionClientData) == MISSIONS);
STATIC_ASSERT(arrsize(s_missionChapterData) == CHAPTERS);
STATIC_ASSERT(arrsize(s_worldData) == WORLDS);
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(ConstMissionClientData) == 31 * 4);
STATIC_ASSERT(sizeof(ConstWorldData) == 12 * 4);
#endif

struct WorldList {
    const uint32_t * ids;
    unsigned         count;
};

const WorldList s_worldMissions[] = {
    { s_worldMissions0, arrsize(s_worldMissions0) }, { s_worldMissions1, arrsize(s_worldMissions1) },
    { s_worldMissions2, arrsize(s_worldMissions2) }, { s_worldMissions3, arrsize(s_worldMissions3) },
    { s_worldMissions4, arrsize(s_worldMissions4) }, { s_worldMissions5, arrsize(s_worldMissions5) },
};
STATIC_ASSERT(arrsize(s_worldMissions) == WORLD_MISSION_WORLDS);

struct TileFiles {
    const ConstFileRef * refs;
    unsigned             count;
};

#define QV_TILES(kind, world) { s_world##kind##Files##world, arrsize(s_world##kind##Files##world) }
#define QV_WORLD_TILES(kind) \
    { QV_TILES(kind, 0), QV_TILES(kind, 1), QV_TILES(kind, 2), QV_TILES(kind, 3), \
      QV_TILES(kind, 4), QV_TILES(kind, 5), QV_TILES(kind, 6) }
// Worlds 7 and 8 have no tiles.
const TileFiles s_chunkFiles[]     = QV_WORLD_TILES(Chunk);
const TileFiles s_parchmentFiles[] = QV_WORLD_TILES(Parchment);
const TileFiles s_satelliteFiles[] = QV_WORLD_TILES(Satellite);
#undef QV_WORLD_TILES
#undef QV_TILES

const ConstFileRef * GetTile (const TileFiles tiles[], unsigned world, unsigned offset) {
    if (world >= arrsize(s_chunkFiles))
        return nullptr;
    const TileFiles & files = tiles[world];
    ASSERT(offset < files.count);
    return &files.refs[offset];
}

} // namespace

const ConstMissionClientData & ConstMissionGetClientData (unsigned missionId) {
    unsigned index = missionId;
    ASSERT(index < arrsize(s_missionClientData));
    return s_missionClientData[index];
}

const ConstMissionChapterData & ConstMissionGetChapterData (unsigned index) {
    ASSERT(index < arrsize(s_missionChapterData));
    return s_missionChapterData[index];
}

const uint32_t * ConstMissionGetWorldMissions (unsigned world, unsigned * outCount) {
    unsigned index = world;
    ASSERT(index < arrsize(s_worldMissions));
    ASSERT(outCount);
    *outCount = s_worldMissions[index].count;
    return s_worldMissions[index].ids;
}

unsigned ConstChapterGetNameTextId (unsigned chapter) {
    ASSERT(chapter < CHAPTERS);
    return s_chapterNameTextId[chapter];
}

unsigned ConstChapterGetSecondTextId (unsigned chapter) {
    ASSERT(chapter < CHAPTERS);
    return s_chapterSecondTextId[chapter];
}

unsigned ConstChapterGetThirdTextId (unsigned chapter) {
    ASSERT(chapter < CHAPTERS);
    return s_chapterThirdTextId[chapter];
}

const ConstWorldData & ConstWorldGetData (unsigned world) {
    unsigned index = world;
    ASSERT(index < arrsize(s_worldData));
    return s_worldData[index];
}

const ConstFileRef * ConstWorldMapGetChunkFile (unsigned world, ConstWorldChunk chunk) {
    ASSERT(world < WORLDS);
    const ConstWorldData & worldData = s_worldData[world];
    ASSERT(chunk.x < worldData.chunkCX);
    ASSERT(chunk.y < worldData.chunkCY);
    return GetTile(s_chunkFiles, world, chunk.y * worldData.chunkCX + chunk.x);
}

const ConstFileRef * ConstWorldMapGetParchmentFile (unsigned world, ConstWorldChunk chunk) {
    ASSERT(world < WORLDS);
    const ConstWorldData & worldData = s_worldData[world];
    ASSERT(chunk.x < worldData.parchmentCX);
    ASSERT(chunk.y < worldData.parchmentCY);
    return GetTile(s_parchmentFiles, world, chunk.y * worldData.parchmentCX + chunk.x);
}

const ConstFileRef * ConstWorldMapGetSatelliteFile (unsigned world, ConstWorldChunk chunk) {
    ASSERT(world < WORLDS);
    const ConstWorldData & worldData = s_worldData[world];
    ASSERT(chunk.x < worldData.satelliteCX);
    ASSERT(chunk.y < worldData.satelliteCY);
    return GetTile(s_satelliteFiles, world, chunk.y * worldData.satelliteCX + chunk.x);
}
