#pragma once
// Shared by the auto-tournament window's files: the tournament and party
// records as the window reads them from the mission client, the context of
// remembered instances, the frames' procedures and messages.

#include "client/ui/game/tourn/atn.h"

#include "client/mission/mscligame.h"
#include "engine/text/text.h"

#include <cstdint>

constexpr unsigned ATN_TEXT_NONE    = 100298;
constexpr unsigned ATN_TEXT_CLOSE   = 40;
constexpr uint32_t ATN_BUTTON_STYLES = 0x20100;
constexpr float    ATN_BUTTON_WIDTH  = 120;
constexpr unsigned ATN_STATE_NONE   = 4;  // no tournament state computed yet
constexpr uint32_t ATN_COLOR_NAME   = 0xFFFFEAB8;
constexpr uint32_t ATN_COLOR_NORMAL = 0xFFF0F0F0;
constexpr uint32_t ATN_COLOR_GREY   = 0xFFA0A0A0;

// A tournament of the mission client's table, its fields named.
struct AtnTournament {
    uint32_t tournamentId;
    uint32_t type;  // 0 or 1; other values come from the server unchecked
    uint32_t nameText;
    uint32_t prizeText;  // ATN_TEXT_NONE: no prize
    uint32_t startTime;  // seconds since 2001
    uint32_t endTime;
    uint32_t thirdTime;
    uint32_t progressTotal;
    uint32_t progressKind;
    uint32_t progressDone;
    uint32_t instanceCount;  // instances are 1 .. instanceCount
    uint32_t typeNumbers[2];
    uint32_t extraNumber;
    uint32_t ticketCount;
    uint32_t ticketType;
    uint32_t period;  // 0-5; other values come from the server unchecked
};

// One party of a tournament instance.
struct AtnParty {
    const wchar_t * name;
    const wchar_t * tag;
    int32_t         opponentIndex;  // -1: none
    uint32_t        countersA[6];
    uint32_t        countersB[6];
    uint32_t        place;
    uint32_t        active;
    uint32_t        number;
    uint32_t        status;
};

// False for id 0 and a tournament the table does not hold.
bool     AtnGetTournament (uint32_t tournId, AtnTournament * tourn);
// The tournament must exist.
AtnTournament AtnTournamentGet (uint32_t tournId);
// 0 registration, 1 nothing played, 2 under way, 3 done.
int      AtnGetTournamentState (const AtnTournament & tourn);
unsigned AtnGetPartyCount (uint32_t tournId, uint32_t instance);
bool     AtnGetParty (uint32_t tournId, uint32_t instance, unsigned index, AtnParty * party);
// The instance the player's party is registered in, 0 when none.
uint32_t AtnGetRegisteredInstance (uint32_t tournId);

// The instance last shown for a tournament, 0 when none.
uint32_t AtnContextGetInstance (uint32_t tournId);
void     AtnContextSetInstance (uint32_t tournId, uint32_t instance);

CodedText AtnFormatTournamentName (const AtnTournament & tourn);
CodedText AtnFormatPrizeText (const AtnTournament & tourn);
// A text tooltip, the coded text copied.
void      AtnSetTooltip (FrameId frameId, uint32_t styles, CodedText text);
// "%03u" into a buffer that holds any 32-bit number.
void      AtnFormatCounter (uint32_t value, wchar_t (&buffer)[11]);

// The list page and its parts.
enum : unsigned {
    ATN_MSG_REBUILD = FRAME_MSG_EX,      // list page and list
    ATN_MSG_MARKS   = FRAME_MSG_EX + 1,  // list page and list: registration marks
};
enum : unsigned {
    ATN_ENTRY_MSG_SET  = FRAME_MSG_EX + 19,  // const AtnTournament *
    ATN_ENTRY_MSG_MARK = FRAME_MSG_EX + 20,  // value: flag
};
enum : unsigned {
    ATN_DETAIL_MSG_REFRESH = FRAME_MSG_EX,      // none
    ATN_DETAIL_MSG_SET     = FRAME_MSG_EX + 1,  // value: tournament id
};
// Notifications of both pages to the window.
enum : unsigned {
    ATN_NOTIFY_BACK_OR_CLOSE = FRAME_NOTIFY_EX,      // parties page: back; list page: close
    ATN_NOTIFY_SHOW          = FRAME_NOTIFY_EX + 1,  // parties page: close; list page: show the id
    ATN_NOTIFY_INSTANCE      = FRAME_NOTIFY_EX + 2,  // value: instance
    ATN_NOTIFY_MODE          = FRAME_NOTIFY_EX + 3,  // value: mode
};
// Messages of the parties page.
enum : unsigned {
    ATN_PAGE_MSG_SHOW_BACK  = FRAME_MSG_EX,      // value: flag
    ATN_PAGE_MSG_REFRESH    = FRAME_MSG_EX + 1,
    ATN_PAGE_MSG_INSTANCE   = FRAME_MSG_EX + 2,  // value: instance, nonzero
    ATN_PAGE_MSG_MODE       = FRAME_MSG_EX + 3,  // value: mode
    ATN_PAGE_MSG_TABLE      = FRAME_MSG_EX + 4,
    ATN_PAGE_MSG_TOURNAMENT = FRAME_MSG_EX + 5,  // value: tournament id
};
// Messages of the party list and its parts.
enum : unsigned {
    ATN_PARTIES_MSG_REFRESH = FRAME_MSG_EX,      // none
    ATN_PARTIES_MSG_SET     = FRAME_MSG_EX + 1,  // const uint32_t[2]: tournament id, instance
    ATN_PARTIES_MSG_MODE    = FRAME_MSG_EX + 2,  // value: mode
};
constexpr unsigned ATN_HEADER_MSG_TYPE = FRAME_MSG_EX;  // value: tournament type
enum : unsigned {
    ATN_CATEGORY_MSG_ADD   = FRAME_MSG_EX + 1,  // const AtnPartyEntryDef *
    ATN_CATEGORY_MSG_CLEAR = FRAME_MSG_EX + 2,
    ATN_CATEGORY_MSG_SETUP = FRAME_MSG_EX + 3,  // const int32_t[2]: category, state
};
constexpr unsigned ATN_PARTY_MSG_FILL = FRAME_MSG_EX;  // const AtnPartyEntryDef *

constexpr int32_t ATN_SLOT_SINGLE = 4;

struct AtnPartyEntryDef {
    int32_t          category;
    int32_t          state;
    int32_t          slot;  // 0-3 inside a pair, ATN_SLOT_SINGLE alone
    const AtnParty * party;
};

// The window's modes of listing parties (value preference 0).
constexpr unsigned ATN_PREF_PARTY_SORT = 0;

int AtnViewTournamentsProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AtnTournamentListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AtnTournamentEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AtnTournamentDetailProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AtnViewPartiesProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AtnModeButtonLookProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AtnPartyListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AtnPartyListHeaderProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AtnPartyCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int AtnPartyEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Text ids of the category titles, by tournament state and category.
unsigned AtnPartyCategoryTitle (int32_t state, int32_t category);
// Text id of a party status.
unsigned AtnPartyStatusText (uint32_t status);
