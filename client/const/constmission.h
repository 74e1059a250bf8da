#pragma once
// Maps (missions: outposts and game maps alike), chapters (campaigns) and
// worlds (the continents of the world map) with their world-map tile files.

#include <cstdint>

constexpr unsigned MISSIONS              = 877;  // also "no map"
constexpr unsigned MISSION_NONE          = MISSIONS;
constexpr unsigned MISSION_CHAPTER_COUNT = 5;    // chapters 1..5 hold characters
constexpr unsigned CHAPTERS              = 6;
constexpr unsigned WORLDS                = 9;
constexpr unsigned WORLD_MISSION_WORLDS  = 6;    // worlds with a mission list

// A file of the archive (0 = none) as the tables name one.
struct ConstFileRef {
    uint32_t fileId;
    uint32_t zero;
};

struct ConstMissionClientData {
    uint32_t chapter;         // 0..5
    uint32_t worldMapGroup;   // 0..9, world map and quest windows
    uint32_t viewStyle;       // 0..27, game view and loading screen
    uint32_t mapType;         // 0..21
    uint32_t flags;
    uint32_t loadingFileId;
    uint32_t partyValue0;     // 1..8, party search
    uint32_t partyValue1;     // 1..12, party search
    uint32_t rangeValue;      // 1..4
    uint32_t partyValue2;     // 1..12, party search
    uint32_t frontierThreshold;  // 0 = none; set for a contested location
    uint32_t fixedFaction;       // 0 or 1; 4 = contested
    uint32_t oneOrTwenty;     // 1 or 20
    uint32_t levelValue;      // 10..20
    uint32_t locationTag;
    uint32_t parentMission;   // MISSION_NONE = none
    uint32_t mapPos[2];       // x, y on the world map
    uint32_t mapRects[8];     // two rectangles of four values
    uint32_t mapFile;         // the compass's map picture
    uint32_t value25;         // 0..25
    uint32_t observerValue;   // 0..11
    uint32_t nameTextId;
    uint32_t descTextId;
};

struct ConstMissionChapterData {
    uint32_t         missions[3];  // MISSION_NONE = none
    uint32_t         worldCount;
    const uint32_t * worlds;
};

struct ConstWorldData {
    uint32_t kind;
    uint32_t chunkCX;
    uint32_t chunkCY;
    uint32_t parchmentCX;
    uint32_t parchmentCY;
    uint32_t tileSize;  // pixels
    uint32_t satelliteCX;
    uint32_t satelliteCY;
    uint32_t x;
    uint32_t y;
    uint32_t width;
    uint32_t height;
};

struct ConstWorldChunk {
    unsigned x;
    unsigned y;
};

const ConstMissionClientData & ConstMissionGetClientData (unsigned missionId);
const ConstMissionChapterData & ConstMissionGetChapterData (unsigned index);
// The ids of the missions shown on a world (world < WORLD_MISSION_WORLDS).
const uint32_t * ConstMissionGetWorldMissions (unsigned world, unsigned * outCount);

unsigned ConstChapterGetNameTextId (unsigned chapter);
unsigned ConstChapterGetSecondTextId (unsigned chapter);
unsigned ConstChapterGetThirdTextId (unsigned chapter);

const ConstWorldData & ConstWorldGetData (unsigned world);

// The tile file at chunk.y × width + chunk.x of the world's grid, or null
// for a world without tiles.
const ConstFileRef * ConstWorldMapGetChunkFile (unsigned world, ConstWorldChunk chunk);
const ConstFileRef * ConstWorldMapGetParchmentFile (unsigned world, ConstWorldChunk chunk);
const ConstFileRef * ConstWorldMapGetSatelliteFile (unsigned world, ConstWorldChunk chunk);
