#pragma once
// The mission client's context in property slot 17, shared by the files of
// this folder.

#include "client/mission/mscli.h"
#include "client/mission/mscligame_local.h"
#include "client/mission/mscliserver_local.h"

#include <cstdint>

enum : unsigned {
    MISSION_MASK_C,
    MISSION_MASK_D,
    MISSION_MASK_BASE,  // mask A
    MISSION_MASK_ALT,   // mask B
    MISSION_MASKS,
};
constexpr uint32_t MISSION_MASK_UNSET = 0xFFFFFFFF;

// State flags.
enum : uint32_t {
    MISSION_STATE_FLAGGED_INSTANCE  = 0x001,
    MISSION_STATE_CONNECT_CANCELLED = 0x002,
    MISSION_STATE_TRANSFER_CANCELLED = 0x004,
    MISSION_STATE_KEEP_RECONNECT    = 0x008,
    MISSION_STATE_REDIRECT_DEFERRED = 0x010,
    MISSION_STATE_CONNECTING        = 0x020,
    MISSION_STATE_CONNECT_RESULT    = 0x040,
    MISSION_STATE_INSTANCE_INFO     = 0x080,
    MISSION_STATE_TRANSFERRING      = 0x200,
    MISSION_STATE_MAP_LOADED        = 0x400,  // the game connection's map is loaded
};

struct MissionCliContext {
    MissionTournTables  tournTables;
    MissionObserveTable observeTable;
    MissionConfig       config;
    MsClockState        clockState;
    MissionProgressTable progress;
    MissionFeatTable    feats;
    MissionScoreTeamTables scoreTeams;
    TArray<wchar_t>     pendingText;
    MissionManifestDownload download;
    MissionVersionsCache versions;
    TArray<uint32_t>    skillFiles;  // sorted
    MissionTransferState transfer;
    uint32_t chapterMask[MISSION_MASKS];
    uint8_t  characterId[16];
    wchar_t  playerName[MISSION_PLAYER_NAME_CHARS];
    uint32_t outcomeNumber;
    uint32_t stateFlags;
    int32_t  district;
    uint32_t districtLanguage;
    uint32_t map;
    uint32_t missionId;
    uint32_t playerMissionId;
    uint32_t playerMap;
    uint32_t observeRequestTime;
    uint32_t playerFlags;
    uint32_t playerId;
    int64_t  serverTimeOffset;  // file-time units
    uint32_t itemRefreshValue;
    wchar_t  accountEmail[MISSION_ACCOUNT_EMAIL_CHARS];
};

MissionCliContext * MissionCliGetContext ();

// The four masks from the account's completed access and feature bits, in
// MISSION_MASK_* order.
void MissionCliChapterMaskCompute (uint64_t access, uint64_t features, uint32_t masks[MISSION_MASKS]);
// The server's file time of a message: keeps its offset to local time.
void MissionCliSetServerTime (uint64_t serverTime);
