#pragma once
// The character client: the client's copy of what the game server tells it
// about the characters of the current map instance (players and their
// summaries, monster classes, the own player's name and team, the score
// history, downloads the server asks for). One context per property context,
// in slot 11; the server's messages reach it through the receive handlers of
// client/char/chclirecv.h, the windows read it here and learn of changes from
// the UI broadcasts of client/char/chcliui.h.

#include "engine/text/text.h"

#include <cstdint>

struct CharCliAcctNameData;

// Character class ids: a base and an index.
constexpr uint32_t CHAR_CLASS_BASE_MASK    = 0xF0000000;
constexpr uint32_t CHAR_CLASS_MONSTER_BASE = 0x20000000;
constexpr uint32_t CHAR_CLASS_PLAYER_BASE  = 0x30000000;

// Bounds of the tables that wire ids index: player ids travel in 16 bits in
// some messages; a larger id or class index is a protocol error.
constexpr uint32_t CHAR_PLAYER_ID_LIMIT     = 0x10000;
constexpr uint32_t CHAR_MONSTER_CLASS_LIMIT = 0x4000;

constexpr unsigned QV_AGENTDEF_CHAR          = 1;
constexpr unsigned CHAR_DISPLAY_NAME_STRING  = 2729;
constexpr unsigned CHAR_CLIENT_FLAG_SYNTH    = 2;

// Words of a class: 2 visual word (bits 24-31 scale in percent), 3 packed
// appearance (players), 4 flags, 5 primary and 6 secondary profession
// (players), 7 level (monsters).
constexpr unsigned CHAR_CLASS_WORD_VISUAL     = 2;
constexpr unsigned CHAR_CLASS_WORD_APPEARANCE = 3;
constexpr unsigned CHAR_CLASS_WORD_FLAGS      = 4;
constexpr unsigned CHAR_CLASS_WORD_PRIMARY    = 5;
constexpr unsigned CHAR_CLASS_WORD_SECONDARY  = 6;
constexpr unsigned CHAR_CLASS_WORD_LEVEL      = 7;
constexpr uint32_t CHAR_CLASS_FLAG_PLAYER     = 0x8;
constexpr uint32_t CHAR_CLASS_FLAG_ALT_CHAPTER = 0x800;

struct CharCliClassData {
    uint32_t word[8];
};

// The group that decorates a player's name.
struct CharCliPlayerGroupView {
    uint32_t         owner;
    uint32_t         value;
    unsigned         memberCount;
    const uint32_t * members;
};

// Back to the freshly created state; owned texts and records are freed,
// playing sounds stopped. The mission client calls it on leaving a game map
// and when the game connection opens or ends.
void CharCliReset ();
const CharCliAcctNameData * CharCliGetAcctNameData ();
// The record's name (possibly empty) and its values 0..5.
const wchar_t * CharCliAcctNameDataGetName (const CharCliAcctNameData & data);
uint32_t        CharCliAcctNameDataGetValue (const CharCliAcctNameData & data, unsigned index);
// The account name the game server reported (message 48), or null.
const wchar_t * CharCliGetAcctName ();

// A monster class or a player's summary; the index must be inside its table.
const CharCliClassData * CharCliGetClassData (uint32_t classId);
// The same, or null for a class the server has not sent.
const CharCliClassData * CharCliFindClassData (uint32_t classId);

// Player getters grow the player table to the id and answer zeros for a
// player not sent; the name getters answer null beyond the table.
uint32_t                 CharCliPlayerGetAgent (uint32_t playerId);
const CharCliClassData * CharCliPlayerGetSummary (uint32_t playerId);
// The display name as a coded text: for the own player the name the server
// set for it, when it did. The name resolver of TextResolveParams.
CodedText       CharCliPlayerGetName (unsigned playerId);
const wchar_t * CharCliPlayerGetCharName (uint32_t playerId);
const wchar_t * CharCliPlayerGetCharName2 (uint32_t playerId);
// The lowest player id with that character name, 0 when none.
uint32_t        CharCliFindPlayerByCharName (const wchar_t name[]);
uint32_t        CharCliPlayerGetTitleRank (uint32_t playerId);
// The group of the player's leader (of record 0 without a leader).
CharCliPlayerGroupView CharCliPlayerGetLeaderGroup (uint32_t playerId);
// The agent of the own player, 0 without one.
uint32_t CharCliAgentGetControlled ();
uint32_t CharCliOwnPlayerHasFlag800 ();

uint32_t CharCliAppearanceSlotPack (unsigned slot, uint32_t value);
uint32_t CharCliAppearanceSlotUnpack (unsigned slot, uint32_t packed);

// Score history columns: the next team index at or after *index that has a
// history (0 when none), and a column (0..2) of a team, oldest slice first.
uint32_t CharCliScoreEnumTeams (uint32_t * index);
void     CharCliScoreGetColumn (uint32_t team, unsigned column, TArray<uint32_t> * values);
uint32_t CharCliScoreGetTimeSliceCount ();

uint32_t CharCliGetClientFlags ();
uint32_t CharCliGetPartyValue ();
uint32_t CharCliGetMapValue ();
uint32_t CharCliGetPlayerTeamToken ();
