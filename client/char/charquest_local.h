#pragma once
// The character client's quest, map, stat, relay and vendor state: one member
// of the context, owned by the charquest*, charmap*, charstat*, charrelay* and
// charvendor* files.

#include "base/rtl/array.h"
#include "client/char/charquest.h"

#include <cstdint>

// Bounds of what the wire may index or grow. Ids beyond what the protocol's
// own bit lists can carry, and lists that outgrow their cap before the
// message that consumes them, are protocol errors.
constexpr uint32_t CHAR_CHALLENGE_ID_LIMIT   = 64 * 32;  // row 74 carries 64 words
constexpr uint32_t CHAR_MISSION_ID_LIMIT     = 32 * 32;  // rows 147 and 249 carry 32 words
constexpr uint32_t CHAR_TITLE_LIMIT          = 48;
constexpr uint32_t CHAR_MARKER_ID_LIMIT      = 4096;
constexpr uint32_t CHAR_TITLE_RANK_LIMIT     = 4096;
constexpr unsigned CHAR_TEXT_ACCUM_LIMIT     = 16384;  // units of a fragmented text
constexpr unsigned CHAR_ACCUM_LIST_LIMIT     = 16384;  // words of a vendor list
constexpr unsigned CHAR_MISSION_REWARD_LIMIT = 256;
constexpr uint32_t CHAR_MAP_DIM_LIMIT        = 8192;  // cells a side
constexpr uint32_t CHAR_MAP_DATA_LIMIT       = 4 << 20;  // bytes of a band image

// Strings 10 and 11 give a text the grammatical gender of its subject (by
// appearance slot 6: set 10, clear 11).
constexpr unsigned CHAR_SEX_STRING = 10;

constexpr unsigned CHAR_MISSION_BIT_ARRAYS = 5;
enum : unsigned {
    CHAR_MISSION_BITS_FIRST,
    CHAR_MISSION_BITS_SECOND,
    CHAR_MISSION_BITS_ALT_FIRST,
    CHAR_MISSION_BITS_ALT_SECOND,
    CHAR_MISSION_BITS_UNLOCK,
};

struct CharCliChallenge {
    uint32_t         id    = 0;
    uint32_t         flags = 0;
    TArray<wchar_t>  name{ 8 };
    TArray<wchar_t>  description{ 8 };
    TArray<wchar_t>  summary{ 8 };
    uint32_t         value = 0;
    CharCliMarkerPos marker = {};
    uint32_t         missionId = 0;
    TArray<wchar_t>  descriptionA{ 128 };
    TArray<wchar_t>  descriptionB{ 128 };
};

struct CharCliMarkerSlot {
    CharCliMarker   marker = {};  // label unset; the text is below
    TArray<wchar_t> label{ 8 };
};

struct CharCliBlurbRecord {
    uint32_t        value = 0;
    TArray<wchar_t> text{ 128 };
};

struct CharCliQuestEntryRecord {
    uint32_t        key = 0;
    TArray<wchar_t> text{ 128 };
    uint32_t        flags = 0;
};

struct CharCliStat {
    uint32_t pending;
    uint32_t shown;
};

struct CharQuestState {
    CharQuestState () = default;
    CharQuestState (const CharQuestState &) = delete;
    CharQuestState & operator= (const CharQuestState &) = delete;
    ~CharQuestState ();

    // Challenges (sorted by id) and completion reports.
    TArray<CharCliChallenge *>  challengeSortArray{ 4 };
    uint32_t                    activeChallenge = 0;
    BitArray                    doneChallenges{ 64 };
    TArray<CharCliRewardEntry>  missionRewards{ 8 };

    // Markers and the explored map.
    TArray<CharCliMarkerSlot *> markers{ 6 };
    TArray<uint8_t>             accumMapInitData{ 1 };
    CharCliMapDims              accumMapInitDims = {};
    uint32_t                    accumMapInitOffset = 0;
    BitArray                    mapBits{ 64 };
    CharCliMapDims              mapDims = {};
    BitArray                    missionBits[CHAR_MISSION_BIT_ARRAYS];
    BitArray                    bonusBits{ 64 };

    // Stats and titles.
    CharCliStat                 stat[CHAR_STATS] = {};
    uint32_t                    pendingStat = 0;
    uint32_t                    factionValue[4] = {};
    uint32_t                    statsVisFlags = 0;
    TArray<CharCliTitle *>      titles{ 6 };
    TArray<CharCliTitleRank *>  titleRanks{ 21 };

    // Relays and vendor lists.
    TArray<wchar_t>             chatTextAccum{ 128 };
    TArray<wchar_t>             npcTextAccum{ 128 };
    TArray<CharCliBlurbRecord *> blurbs{ 32 };
    TArray<CharCliQuestEntryRecord *> questEntries{ 21 };
    TArray<uint32_t>            accumIntList[2];
};

// What the context's reset clears: all but the mission, unlock and bonus bits
// and the title ranks, which stay across a change of map.
void CharQuestReset (CharQuestState * state);
void CharQuestClearChallenges (CharQuestState * state);
void CharMapClear (CharQuestState * state);
void CharStatClear (CharQuestState * state);
void CharRelayClear (CharQuestState * state);

// Appends a fragment to an accumulated terminated text; false when the text
// would pass CHAR_TEXT_ACCUM_LIMIT units.
bool CharQuestAccumAppend (TArray<wchar_t> * accum, const wchar_t fragment[]);
// Appends words to a list; false when it would pass CHAR_ACCUM_LIST_LIMIT.
bool CharQuestListAppend (TArray<uint32_t> * list, unsigned count, const uint32_t words[]);
// The text, or an empty string when none.
const wchar_t * CharQuestTextGet (const TArray<wchar_t> & text);
