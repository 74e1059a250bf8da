#pragma once
// The server-fed tables of the mission context and the handlers of their
// messages, shared by the files of this folder.

#include "client/mission/msclimanlist.h"
#include "client/mission/mscliserver.h"

#include "base/rtl/array.h"
#include "client/const/constmission.h"

#include <cstdint>

struct MsConfigEntry {
    char *   name;  // owned, narrow
    int32_t  value;
    wchar_t * text;  // owned; string entries only
};

struct MissionConfig {
    TArray<MsConfigEntry> ints;     // first integer table: kept, never read
    TArray<MsConfigEntry> values;   // second integer table: the settings
    TArray<MsConfigEntry> strings;
    MissionConfig () = default;
    MissionConfig (const MissionConfig &) = delete;
    ~MissionConfig ();
};

// Clock flags: bits 0 and 1 from the server.
enum : uint32_t {
    MISSION_CLOCK_RUNNING = 0x4,
};

struct MsClock {
    uint32_t  limit;  // 0: counts up
    uint32_t  base;   // running: the time at which it stood at 0; else the elapsed value
    uint32_t  flags;
    wchar_t * text;
};

struct MsProgress {
    MissionProgressView view;  // title and text owned
};

struct MissionProgressTable {
    TArray<MsProgress *> byId{ 32 };
    TArray<MsProgress *> list{ 32 };
    MissionProgressTable () = default;
    MissionProgressTable (const MissionProgressTable &) = delete;
    ~MissionProgressTable ();
    void Clear ();
};

struct MsFeatEntry {
    MissionFeatEntry entry;
    wchar_t *        buffer;  // every text, one after another
};

struct MsFeat {
    uint32_t              key;  // feat id << 16 | sub-id
    uint32_t              featId;
    uint32_t              subId;
    TArray<MsFeatEntry *> entries{ 64 };
    uint32_t              completeTime;  // ms, 0 = never
    bool                  complete;
};

struct MissionFeatTable {
    TArray<MsFeat *> records;
    MissionFeatTable () = default;
    MissionFeatTable (const MissionFeatTable &) = delete;
    ~MissionFeatTable ();
    void Clear ();
};

// Score flags.
enum : uint32_t {
    MISSION_SCORE_COUNTDOWN = 0x2,
    MISSION_SCORE_RUNNING   = 0x8,
};

struct MsScore {
    MissionScoreView view;  // texts owned
    uint32_t         base;  // running: the time at which it stood at 0; else the elapsed value
};

struct MsTeamAccountInfo {
    uint32_t rank;
    uint32_t rating;
    wchar_t  name[MISSION_TEAM_NAME_CHARS];
};

struct MsTeamGuildInfo {
    uint32_t cape[7];
    uint32_t rank;
    uint32_t rating;
    wchar_t  name[32];
    wchar_t  tag[6];
};

struct MsTeamParty {
    uint32_t            teamToken;
    uint32_t            partyId;
    uint32_t            flags;
    uint32_t            colour;  // 1 to 7, 0 = none
    uint32_t            region;
    wchar_t             name[MISSION_TEAM_NAME_CHARS];
    MsTeamAccountInfo * accountInfo;
    MsTeamGuildInfo *   guildInfo;
};

// The party ids are small numbers the server gives out per game.
constexpr unsigned MISSION_TEAM_PARTY_ID_LIMIT = 0x10000;

struct MissionScoreTeamTables {
    TArray<MsScore *>     scores;
    TArray<MsTeamParty *> teams;      // in creation order
    TArray<MsTeamParty *> byPartyId;
    MissionScoreTeamTables () = default;
    MissionScoreTeamTables (const MissionScoreTeamTables &) = delete;
    ~MissionScoreTeamTables ();
    void Clear ();
};

struct MsClockState {
    MsClock * clock = nullptr;
    MsClockState () = default;
    MsClockState (const MsClockState &) = delete;
    ~MsClockState ();
    void Clear ();
};

// Elapsed: now minus base while the running flag is set, base otherwise;
// then the remaining time of a countdown of limit ms (never below 0), the
// elapsed time itself for a limit of 0.
uint32_t MsCountdown (uint32_t flags, uint32_t runningFlag, uint32_t base, uint32_t limit);

// Grows an array of pointers to hold index; the new slots are null.
template <class T>
void MsGrowNull (TArray<T *> * array, unsigned index) {
    unsigned count = array->Count();
    if (index < count)
        return;
    array->SetCount(index + 1);
    for (unsigned i = count; i <= index; ++i)
        (*array)[i] = nullptr;
}

// Sends a packed record on the game connection, when there is one.
void MsSendRecord (unsigned bytes, const void * record);

// The first team party under the token, null when none.
const MsTeamParty * MsTeamFind (uint32_t token);

// Handlers.
int MsConfigOnInt (const void * record, void * param);
int MsConfigOnValue (const void * record, void * param);
int MsConfigOnString (const void * record, void * param);
int MsClockOnCleared (const void * record, void * param);
int MsClockOnValue (const void * record, void * param);
int MsClockOnStart (const void * record, void * param);
int MsClockOnFreeze (const void * record, void * param);
int MsClockOnText (const void * record, void * param);
int MsProgressOnAdd (const void * record, void * param);
int MsProgressOnRemove (const void * record, void * param);
int MsProgressOnUpdate (const void * record, void * param);
int MsProgressOnTexts (const void * record, void * param);
int MsFeatOnEntry (const void * record, void * param);
int MsFeatOnComplete (const void * record, void * param);
int MsScoreOnSet (const void * record, void * param);
int MsScoreOnRemove (const void * record, void * param);
int MsScoreOnResume (const void * record, void * param);
int MsScoreOnPause (const void * record, void * param);
int MsTeamOnAccount (const void * record, void * param);
int MsTeamOnParty (const void * record, void * param);
int MsTeamOnGuild (const void * record, void * param);
int MsOnPlayerFlags (const void * record, void * param);
int MsOnChapterMasks (const void * record, void * param);
int MsOnPlayerName (const void * record, void * param);
int MsOnOutcomeNumber (const void * record, void * param);
int MsOnReset (const void * record, void * param);
int MsOnCharCreateParams (const void * record, void * param);
int MsOnCharCreateListNext (const void * record, void * param);
int MsOnMissionListNext (const void * record, void * param);
int MsOnStateByte (const void * record, void * param);
int MsOnPingStats (const void * record, void * param);
int MsOnMusicState (const void * record, void * param);
int MsOnItemRefresh (const void * record, void * param);
int MsOnDistrict (const void * record, void * param);
int MsOnRedirectInfo (const void * record, void * param);
int MsOnPendingText (const void * record, void * param);
int MsOnShowPendingLabel (const void * record, void * param);
int MsOnShowPendingNotify (const void * record, void * param);
int MsOnEnvFade (const void * record, void * param);
int MsOnFireworks (const void * record, void * param);
int MsOnOutcome (const void * record, void * param);

// ---------------------------------------------------------------------------
// Manifests and the mission versions cache
// ---------------------------------------------------------------------------

constexpr unsigned MISSION_MASK_BYTES        = 112;
constexpr unsigned MANIFEST_PHASE_NONE       = 2;
constexpr unsigned MANIFEST_TYPES            = 4;
// A phase buffer beyond this many bytes is a server fault: the manifest is
// dropped.
constexpr unsigned MISSION_MANIFEST_BYTES_LIMIT = 1u << 20;

struct MissionManifestDownload {
    TArray<uint8_t>  phaseBuffer[2]{ TArray<uint8_t>(256), TArray<uint8_t>(256) };
    uint32_t         phase           = MANIFEST_PHASE_NONE;
    uint32_t         downloadVersion = 0;
    uint32_t         downloadMission = MISSION_NONE;
    uint32_t         downloadType    = MANIFEST_TYPES;
    TArray<uint32_t> missionQueue;
    TArray<uint32_t> announceFiles{ 64 };
};

// Versions cache flags.
enum : uint32_t {
    MISSION_VERSIONS_DIRTY  = 2,
    MISSION_VERSIONS_LOADED = 4,
};

struct MissionVersionsCache {
    uint32_t missionVersion[MISSIONS];
    uint32_t flags;
    uint64_t maskTime;  // file time
    uint8_t  missionMask[MISSION_MASK_BYTES];
};

void MissionVersionsLoad ();
void MissionVersionsSave ();
void MissionVersionsSet (unsigned mission, uint32_t version);
void MissionVersionsRequestNext ();
// Leaving a game: stops the download, saves the cache and empties it.
void MissionManifestCancel ();
// The icon files of every skill, once per context.
void MissionSkillFilesBuild ();

int MsManifestOnAppend (const void * record, void * param);
int MsManifestOnStart (const void * record, void * param);
int MsManifestOnPhase (const void * record, void * param);
int MsVersionsOnList (const void * record, void * param);

// ---------------------------------------------------------------------------
// Map transfer and game connection
// ---------------------------------------------------------------------------

struct MissionTransfer {
    uint32_t kind;        // 1 default map, 2 map by id, 3 redirect by game type
    uint32_t targetWord;  // the map id or the game type
    uint32_t mission;
    uint32_t selectors[4];
    int32_t  territory;
    uint32_t district;
    uint32_t extra;
    uint32_t keepFlag;
};

struct MissionConnect {
    uint32_t serverWord;
    uint32_t mission;
    uint32_t kindFlag;
    uint8_t  address[24];
    uint32_t key;
    uint32_t guildWord;
    uint32_t extra;
};

struct MissionTransferState {
    MissionTransfer lastTransfer;
    MissionConnect  pendingConnect;
    MissionConnect  deferredConnect;
};

// Empties the mission context for the next game (the leave-game reset's
// part of this module).
void MissionCliResetContext ();

int MsTransferOnErrorRedirect (const void * record, void * param);
int MsTransferOnRedirect (const void * record, void * param);
int MsTransferOnMapFile (const void * record, void * param);
int MsTransferOnInstance (const void * record, void * param);
int MsTransferOnInstanceMap (const void * record, void * param);
int MsTransferOnFlaggedInstance (const void * record, void * param);
int MsTransferOnVersionsDone (const void * record, void * param);

void MissionCliConnectGame (const MissionConnect & connect, unsigned announce);
// A result the network client posted (transfer 29, connect 30, closed 31).
void MissionCliOnPostedEvent (unsigned code, unsigned origin, const void * data, unsigned bytes);
// Sends the language preferences once both the connect result and the
// instance information are in.
void MissionCliSendLanguages ();
// Hands the map file to the game frame; reply: tell the server once loaded.
void MissionCliMapFileReady (uint32_t fileId, float x, float y, float facing, uint32_t value, bool reply);

// The reconnect record (archive file 11).
constexpr unsigned MISSION_RECONNECT_BYTES = 73;
// Writes the record of the pending connect, or deletes the file when that
// connect may not be resumed.
void MissionReconnectWrite ();
// Keeps the record fresh every minute from now on.
void MissionReconnectTimerStart ();
void MissionReconnectStop ();
