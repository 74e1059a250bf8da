#pragma once
// What the game server tells the client about the game in progress and the
// heads-up displays read: its named settings, the mission clock, the progress
// bars, the feat records, the score entries and the teams of a game. The
// server creates and updates them through the mission messages; the windows
// read them here and are told of changes by the UI messages below.

#include "base/rtl/array.h"

#include <cstdint>

enum : unsigned {
    UI_MSG_MISSION_CLIENT_INFO     = 0x10000006,  // no payload
    UI_MSG_FEAT_PROGRESS           = 0x10000084,  // {feat id, sub-id}
    UI_MSG_PLAYER_FLAGS_CHANGED    = 0x1000008a,  // no payload
    UI_MSG_MISSION_RESET           = 0x10000093,  // no payload
    UI_MSG_CHAR_CREATE_PARAMS      = 0x10000094,  // {id x 4, name, value, byte count, bytes}
    UI_MSG_CHAR_CREATE_LIST_NEXT   = 0x10000095,  // pointer to the value
    UI_MSG_MISSION_LIST_NEXT       = 0x10000097,  // pointer to the value
    UI_MSG_MISSION_STATE_BYTE      = 0x10000098,  // {0, 1 when the value is 2}
    UI_MSG_MISSION_REDIRECT        = 0x10000099,  // three words
    UI_MSG_NOTIFY_TEXT             = 0x100000a0,  // pointer to the text pointer
    UI_MSG_MISSION_INFO_TEXT       = 0x100000a8,  // the text
    UI_MSG_DISTRICT_CHANGED        = 0x100000c3,  // value: the district
    UI_MSG_MISSION_CLOCK_CLEARED   = 0x10000091,  // no payload
    UI_MSG_MISSION_CLOCK_SET       = 0x10000092,  // {flag bit 0, flag bit 1, text}
    UI_MSG_MISSION_PROGRESS_ADDED  = 0x100000ac,  // pointer to the bar id
    UI_MSG_MISSION_PROGRESS_REMOVED = 0x100000ad, // pointer to the bar id
    UI_MSG_MISSION_PROGRESS_CHANGED = 0x100000ae, // pointer to the bar id
    UI_MSG_MISSION_SCORE_CHANGED   = 0x100000af,  // UiMsgMissionScore
    UI_MSG_MISSION_SCORE_REMOVED   = 0x100000b0,  // pointer to the team number
};

constexpr unsigned MISSION_PROGRESS_BARS   = 32;
// Texts the server sends in pieces are dropped beyond this length.
constexpr unsigned MISSION_PENDING_TEXT_CHARS = 4096;

// The payload of UI_MSG_SHOW_LABEL.
struct MissionShowLabel {
    const wchar_t * text;    // coded or plain
    const wchar_t * second;  // null: none
    uint32_t        zero;
    float           scale;   // -1: the default
    uint32_t        colour;  // ARGB
};

// Handler of the info-text message (411), which the party channel shares.
int MissionCliOnInfoText (const void * record, void * param);
// Shows the text of a game event of a type (0 to 17) for a team token (0: no
// team) as a label; nothing for a token no team party has.
void MissionCliOutcomeMessage (unsigned type, uint32_t token);
constexpr unsigned MISSION_FEAT_TEXTS      = 8;
constexpr unsigned MISSION_TEAM_NAME_CHARS = 20;

// The integer the server set under that name with its second table, else
// defaultValue.
int32_t MissionCliGetConfigValue (const char name[], int32_t defaultValue);

// The language screen's changes: languages above 10 are ignored; the server
// is told while connected, and every mission's files count as out of date.
void MissionCliSetTextLanguage (unsigned language);
void MissionCliSetAudioLanguage (unsigned language);

// Returns 0 (out 0) without a clock, else 1 with the remaining time of a
// countdown (never below 0) or the elapsed time of a clock that counts up.
int MissionCliGetClock (uint32_t * ms);

struct MissionProgressView {
    uint32_t        id;
    const wchar_t * title;  // null when the server sent none
    const wchar_t * text;
    int32_t         kind;
    float           rate;   // change of value per second
    float           value;  // 0 to 1
    uint32_t        wordA;
    uint32_t        wordB;
};
// Moves every bar on by its rate; once per frame.
void MissionCliProgressAdvance (float seconds);
// 0 and a zeroed view for an id without a bar.
int  MissionCliGetProgress (unsigned id, MissionProgressView * view);

struct MissionFeatEntry {
    uint32_t        featId;
    uint32_t        kind;
    uint32_t        subId;
    uint32_t        index;
    uint32_t        value;
    const wchar_t * text;
    const wchar_t * texts[MISSION_FEAT_TEXTS];  // null after the last
};
// Asks the server for a feat record, unless it completed less than a minute
// ago: then its progress is broadcast again.
void                     MissionCliFeatRequest (unsigned featId, unsigned subId);
const MissionFeatEntry * MissionCliFeatGetEntry (unsigned featId, unsigned subId, unsigned n);

// The score entry's fields as the server sent them: flags (bit 0 the main
// text's large style, bit 1 a clock, bit 2 a tooltip), the clock's limit in
// ms, two coded texts with their ARGB colours, the icon and the team colour
// id that tints it.
struct MissionScoreView {
    uint32_t        flags;
    uint32_t        limit;
    const wchar_t * headline;
    uint32_t        headlineColor;
    const wchar_t * mainText;
    uint32_t        mainColor;
    uint32_t        icon;
    uint32_t        tintColorId;
};

// The payload of UI_MSG_MISSION_SCORE_CHANGED; the record lives during the
// broadcast only.
struct UiMsgMissionScore {
    uint32_t                 slot;
    const MissionScoreView * record;
};
// 0 without an entry or a countdown; else the remaining time of a countdown
// (never below 0) or the elapsed time for a limit of 0.
uint32_t MissionCliGetScoreTime (unsigned team);

enum : uint32_t {
    TEAM_PARTY_FLAG_ACCOUNT = 1,
    TEAM_PARTY_FLAG_GUILD   = 2,
    TEAM_PARTY_FLAG_CAPE    = 4,
};

// Team getters: only in a game map (asserted), except MissionCliValidateTeam.
unsigned        MissionCliGetTeamCount ();
// Appends the token of every team party in the order they arrived.
void            MissionCliEnumTeamTokens (TArray<uint32_t> * tokens);
// The party id of the n-th party (from 0) under the token, 0 when none.
unsigned        MissionCliGetTeamPartyId (uint32_t token, unsigned n);
int             MissionCliValidateTeam (uint32_t token);
// A coded text in an encoder buffer of this thread (TextEncode).
const wchar_t * MissionCliGetPartyName (unsigned partyId);
unsigned        MissionCliGetPartyTeamColor (unsigned partyId);
unsigned        MissionCliGetPartyRegion (unsigned partyId);
uint32_t        MissionCliGetPartyRank (unsigned partyId);
uint32_t        MissionCliGetPartyRating (unsigned partyId);
// The seven cape values of a guild party with a cape, else null.
const uint32_t * MissionCliGetPartyGuildInfo (unsigned partyId);

// ---------------------------------------------------------------------------
// Map transfer and game connection
// ---------------------------------------------------------------------------

enum : unsigned {
    UI_MSG_MISSION_FILE_READY       = 0x10000096,  // MissionFileReady
    UI_MSG_GAME_CONNECTION_CLOSED   = 0x1000010e,  // {reason}
    UI_MSG_MISSION_PLAYERS_CHANGED  = 0x1000010f,  // {mission, same outpost, announce}
    UI_MSG_MISSION_GAME_INFO        = 0x10000110,  // {result, six words, one word}
};

constexpr unsigned GAME_TYPES = 17;  // also "no game type"

// The map file the game frame is asked to load (an empty path when the
// server's file id names none); it sets *result nonzero once the map is
// loaded.
struct MissionFileReady {
    const wchar_t * path;
    uint32_t        missionId;
    uint32_t        map;
    float           x;
    float           y;
    float           facing;  // radians
    uint32_t        value;
    uint32_t *      result;
};

// The game type of a mission type for a kind flag, GAME_TYPES when none.
unsigned MissionCliGameKindLookup (unsigned kindFlag, unsigned missionType);
unsigned MissionCliGetGameKind (unsigned mission, unsigned kindFlag);
// The kind flag a travel to the mission asks for (1 for map types 2, 14
// and 18); 0 for a mission outside the table.
unsigned MissionCliGetMapKindFlag (unsigned mission);

// Transfer requests; each replaces the one before.
void     MissionCliRequestDefaultMap (unsigned keepFlag);
void     MissionCliRequestMap (uint32_t map, const uint32_t words[4]);
// A game type of GAME_TYPES or more is logged and ignored.
void     MissionCliRedirect (unsigned gameType, unsigned mission, int32_t territory, uint32_t district,
                             uint32_t extra);
// Repeats the last request; its kind, 0 when there was none.
unsigned MissionCliRetryTransfer ();
void     MissionCliCancelTransfer ();
void     MissionCliCancelGameConnect ();

// The reconnect record lets a restarted client return to its game within ten
// minutes. The record keeps the server's address and key under a CRC only:
// it is a local file this client alone reads.
int  MissionCliReconnect ();
int  MissionCliHasReconnect (const uint8_t characterId[16]);
void MissionCliGetReconnectAddress (uint8_t address[24]);
void MissionCliClearReconnect ();
void MissionCliGetGameAddress (uint8_t address[24]);

// The game UI's start and end: the network client's results are handled in
// between.
void MissionCliGameInit ();
void MissionCliGameShutdown ();
// Resets every game-state module for the next game.
void MissionCliLeaveGame ();
