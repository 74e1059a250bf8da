#pragma once
// The mission client: the client's copy of the map instance the player is in
// (which map and of which kind, its district and language, the player's id
// and flags in it, the player's identity, the server clock offset) and the
// chapter masks that say which skills the account may use. The state lives in
// property slot 17 of the calling thread's context; the game server fills it
// through the mission messages, the rest of the client reads it here.

#include <cstdint>

enum : unsigned {
    MISSION_MAP_OUTPOST = 0,
    MISSION_MAP_GAME    = 1,
    MISSION_MAPS        = 2,  // no map
};

constexpr int32_t  MISSION_DISTRICT_NONE          = -1;
constexpr unsigned MISSION_DISTRICT_LANGUAGE_NONE = 18;
constexpr unsigned MISSION_PLAYER_NAME_CHARS      = 20;
constexpr unsigned MISSION_ACCOUNT_EMAIL_CHARS    = 64;

// Player flags.
enum : uint32_t {
    PLAYER_FLAG_MSG_BIT0   = 0x01,
    PLAYER_FLAG_CONNECTED  = 0x02,
    PLAYER_FLAG_DEVELOPER  = 0x04,
    PLAYER_FLAG_GAMEMASTER = 0x08,
    PLAYER_FLAG_OBSERVER   = 0x10,
};

unsigned MissionCliGetMap ();
unsigned MissionCliGetMissionId ();
unsigned MissionCliGetPlayerMapId ();
int32_t  MissionCliGetDistrict ();
unsigned MissionCliGetDistrictLanguage ();
unsigned MissionCliGetPlayerId ();
int      MissionCliIsObserver ();
int      MissionCliIsGameMaster ();
int      MissionCliIsDeveloper ();
int      MissionCliIsConnected ();
int      MissionCliIsFlaggedInstance ();
// A map transfer or a game connect is under way.
int      MissionCliIsTransferPending ();

const wchar_t * MissionCliGetPlayerName ();
// Keeps at most MISSION_PLAYER_NAME_CHARS - 1 units and the terminator.
void            MissionCliSetPlayerName (const wchar_t name[]);
const uint8_t * MissionCliGetCharacterId ();
void            MissionCliSetCharacterId (const uint8_t characterId[16]);
const wchar_t * MissionCliGetAccountEmail ();
// Keeps at most MISSION_ACCOUNT_EMAIL_CHARS - 1 units and the terminator.
void            MissionCliSetAccountEmail (const wchar_t email[]);

// Local file time plus the server's offset.
uint64_t MissionCliGetServerTime ();
uint32_t MissionCliGetItemRefreshValue ();

// Fields of the current mission's rule record: only while a map is known.
unsigned MissionCliGetMissionType ();
uint32_t MissionCliGetMissionFlags ();
unsigned MissionCliGetWorld ();
int      MissionCliIsChapter5Mission ();
// The account's home territory has the alternate content.
int      MissionCliUsesAlternateContent ();
int      MissionCliIsInternationalMap ();

// Bit n (n >= 1): chapter n may be used; bit 0: any chapter may. The masks
// are computed from the account's bits on first use and kept until reset.
uint32_t MissionCliGetChapterMask ();      // the base mask or'ed with mask C
uint32_t MissionCliGetChapterMaskBase ();
uint32_t MissionCliGetChapterMaskAlt ();
void     MissionCliResetChapterMasks ();
