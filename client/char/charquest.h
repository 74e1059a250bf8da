#pragma once
// What the character client keeps of the own character's quests and world
// knowledge for the windows: challenges and completion reports, map markers,
// the explored map and the mission bits, stats, faction values and titles,
// blurbs and quest-log entries. The records of the broadcasts that announce
// their changes (client/char/chcliui.h) are here too.

#include "base/rtl/array.h"
#include "base/rtl/error.h"
#include "engine/text/text.h"

#include <cstdint>

constexpr uint32_t CHAR_CHALLENGE_FLAG_DESC_FILLED = 1;
constexpr uint32_t CHAR_CHALLENGE_FLAG_MARKER_SET  = 2;
constexpr uint32_t CHAR_CHALLENGE_NONE             = 0xFFFFFFFF;
constexpr uint32_t CHAR_MISSION_NONE               = 877;

// Completion flags of a mission report (bits 1 and 2 of the held and gained
// words); the quest-complete dialog needs one of them gained.
constexpr uint32_t COMPLETION_FLAG_PRIMARY   = 1;
constexpr uint32_t COMPLETION_FLAG_SECONDARY = 2;

constexpr unsigned CHAR_STATS     = 15;
constexpr unsigned CHAR_STATS_VIS = 8;

// A map position with its plane; x and y are +infinity for none.
struct CharCliMarkerPos {
    float    x;
    float    y;
    uint32_t plane;
    uint32_t w;
};

struct CharCliChallengeInfo {
    const wchar_t * name;
    const wchar_t * description;
    uint32_t        flags;
};

struct CharCliChallengeDescription {
    const wchar_t * descriptionA;
    const wchar_t * descriptionB;
    const wchar_t * summary;
    uint32_t        value;
};

// Payload of the challenge broadcasts: the record after the change.
struct CharCliChallengeEvent {
    uint32_t         id;
    CharCliMarkerPos marker;
    uint32_t         missionId;
    uint32_t         flags;
};

// Words 0 to 3: {kind, w1, w2, w3}; the rest are not used.
struct CharCliRewardEntry {
    uint32_t word[8];
};

// Payload of the completion broadcasts. tail: for the mission report without
// a medal {flags held, flags gained}, for the medal report {medal}.
struct CharCliCompletionReport {
    const wchar_t *            title;
    uint32_t                   rewardCount;
    const CharCliRewardEntry * rewards;
    uint32_t                   tail[2];
};

STATIC_ASSERT(sizeof(CharCliChallengeEvent) == 28);
STATIC_ASSERT(sizeof(CharCliRewardEntry) == 32);
#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(CharCliCompletionReport) == 20);
#endif

// The id at *index (then *index + 1), CHAR_CHALLENGE_NONE at the end.
uint32_t CharCliEnumChallenges (unsigned * index);
// The challenge must be stored; a missing text reads as an empty string.
void     CharCliGetChallengeInfo (uint32_t id, CharCliChallengeInfo * out);
// 0 until the description texts arrived.
int      CharCliGetChallengeDescription (uint32_t id, CharCliChallengeDescription * out);
// 1 when the active challenge is stored; otherwise id 0, no marker and no
// mission. Each out pointer may be null.
int      CharCliGetActiveChallenge (uint32_t * id, CharCliMarkerPos * marker, uint32_t * missionId);
const BitArray * CharCliGetDoneChallenges ();
// The challenge must be stored. Tells the server, which moves the marker.
void     CharCliSetActiveChallenge (uint32_t id);
void     CharCliClearActiveChallenge ();
// The quest log's and the challenge page's requests; the challenge must be
// stored.
void     CharCliChallengeRequest15 (uint32_t id);
void     CharCliChallengeRequest16 (uint32_t id);

// A numbered map marker; label is valid until the marker changes.
struct CharCliMarker {
    uint32_t        markerId;
    float           x;
    float           y;
    uint32_t        plane;
    uint32_t        w;
    uint32_t        type;
    uint32_t        a;
    uint32_t        b;
    const wchar_t * label;
};

#if defined(_M_IX86) || defined(__i386__)
STATIC_ASSERT(sizeof(CharCliMarker) == 36);
#endif

// 1 with the next marker at or after *index (then *index moves past it).
int CharCliEnumMarkers (unsigned * index, CharCliMarker * out);
// 0 and a zeroed record for an empty slot.
int CharCliGetMarker (uint32_t markerId, CharCliMarker * out);
void CharCliGetCompassMarker (CharCliMarkerPos * out);

// The explored map: dims in cells, cell (cx, cy) at bit cy * x + cx.
struct CharCliMapDims {
    uint32_t x;
    uint32_t y;
};
const CharCliMapDims * CharCliGetExploredMapDims ();
const BitArray *       CharCliGetExploredMapBits ();

// 2 x (first array's bit) + (second array's bit).
unsigned CharCliGetMissionCompletion (uint32_t missionId);
unsigned CharCliGetMissionCompletionAltMode (uint32_t missionId);
const BitArray * CharCliGetMissionBits ();
const BitArray * CharCliGetMissionBits2 ();
const BitArray * CharCliGetMissionBitsAltMode ();
const BitArray * CharCliGetMissionBitsAltMode2 ();
const BitArray * CharCliGetUnlockBits ();
const BitArray * CharCliGetBonusBits ();

// stat < CHAR_STATS.
uint32_t CharCliGetStat (unsigned stat);

// Stats 1 and 3 hold the points the character may spend in factions 0 and 1.
constexpr unsigned CHAR_STAT_FACTION_0_POINTS = 1;
constexpr unsigned CHAR_STAT_FACTION_1_POINTS = 3;
constexpr uint32_t CHAR_FACTION_LEANING_NONE  = 4;
// The faction with more of those points, CHAR_FACTION_LEANING_NONE when equal.
uint32_t CharCliGetFactionLeaning ();
uint32_t CharCliGetFactionValue1 ();
uint32_t CharCliGetFactionValue2 ();
uint32_t CharCliGetFactionValue3 ();
uint32_t CharCliGetFactionValue4 ();
// vis < CHAR_STATS_VIS.
bool     CharCliGetStatVisible (unsigned vis);
uint32_t CharCliGetEquipDisplayFlags ();

// A title counts as absent while its description is empty.
struct CharCliTitle {
    uint32_t         word[8] = {};  // word 1: the current value
    TArray<wchar_t>  name{ 8 };
    TArray<wchar_t>  description{ 8 };
};

constexpr uint32_t CHAR_TITLE_RANK_FLAG_DECIMAL = 1;  // number in tenths

struct CharCliTitleRank {
    uint32_t        flags  = 0;
    uint32_t        number = 0;
    TArray<wchar_t> name{ 8 };
};

// The next title at or after *index whose value is not 0, -1 at the end.
int                      CharCliEnumTitles (unsigned * index);
// The index must be inside the table.
const CharCliTitle *     CharCliGetTitle (unsigned index);
const wchar_t *          CharCliGetTitleName (unsigned index);
const wchar_t *          CharCliGetTitleDescription (unsigned index);
// 0 beyond the table.
uint32_t                 CharCliGetTitleValue (unsigned index);
const CharCliTitleRank * CharCliGetTitleRank (unsigned rank);
// Null for a rank the server has not described.
const CharCliTitleRank * CharCliFindTitleRank (unsigned rank);
CodedText                CharCliFormatRankNumber (uint32_t flags, uint32_t number);
// sex: appearance slot 6 of the own player's summary.
CodedText                CharCliGetTitleRankName (unsigned rank, unsigned sex, bool withNumber);
void     CharCliExperienceGetSkillRange (uint32_t experience, uint32_t * reached, uint32_t * next);
uint32_t CharCliGetTierCost (unsigned index);

struct CharCliBlurb {
    const wchar_t * text;
    uint32_t        value;
};
// 1 with the blurb at *index (then *index + 1); 0 and a zeroed record at the
// end.
int CharCliEnumBlurbs (unsigned * index, CharCliBlurb * out);

constexpr uint32_t CHAR_QUEST_ENTRY_FLAG_VALUE = 2;

struct CharCliQuestEntry {
    const wchar_t * text;
    uint32_t        flags;
};
// The key at *index (then *index + 1), -1 at the end.
uint32_t CharCliEnumQuestEntries (unsigned * index);
// The key must be stored.
void     CharCliGetQuestEntry (uint32_t key, CharCliQuestEntry * out);
