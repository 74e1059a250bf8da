#pragma once
// What the pieces of the party search window tell each other: the rows of
// its lists, the party categories, the lists and the description panel.

#include "client/ui/game/party/pt_local.h"
#include "client/ui/game/party/ptsearch.h"

#include <algorithm>
#include <cstdint>

// The search party entry (create param: const uint32_t * search entry id).
// Style PT_SEARCH_STYLE_CARD makes it the row's tooltip card.
constexpr uint32_t PT_SEARCH_STYLE_CARD = 0x1000;
enum : unsigned {
    PT_SEARCH_ENTRY_MSG_SIZE    = 72,  // refresh the size text
    PT_SEARCH_ENTRY_MSG_REFRESH = 74,  // refresh everything with the tooltip
    PT_SEARCH_ENTRY_MSG_REQUEST = 75,  // const PtSearchRequestState *
    PT_SEARCH_ENTRY_MSG_PARTS   = 76,  // value: PT_SEARCH_PART_* bits, 0 everything
};
enum : uint32_t {
    PT_SEARCH_PART_SIZE = 1,
    PT_SEARCH_PART_INFO = 2,
};
// Request flags of an entry.
enum : uint32_t {
    PT_SEARCH_REQUEST_FROM = 1,  // that party asked to join the own party
    PT_SEARCH_REQUEST_TO   = 2,  // the own party asked to join it
    PT_SEARCH_REQUESTS     = 3,
};
// The entry's flags become (flags & ~mask) | bits.
struct PtSearchRequestState {
    uint32_t id;
    uint32_t unused;
    uint32_t bits;
    uint32_t mask;
};
// A changed entry: id and the party client's change flags.
struct PtSearchEntryChange {
    uint32_t id;
    uint32_t changes;
};

// Hero entries (create param: the hero id) and henchman entries (the agent
// id), both as values.
enum : unsigned {
    PT_SEARCH_MEMBER_MSG_MARK = 73,  // value: in the own party
};
int PtSearchHeroEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int PtSearchHenchmanEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int PtSearchPartyEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A category of the party list (create param: const uint32_t * category).
enum : unsigned {
    PT_SEARCH_CAT_MSG_ADD        = 70,  // const uint32_t * id
    PT_SEARCH_CAT_MSG_FILL       = 71,  // const uint32_t * id; the header waits for FINISH
    PT_SEARCH_CAT_MSG_MARK       = 72,  // value: id or 0
    PT_SEARCH_CAT_MSG_SIZE       = 73,  // value: the own party's size
    PT_SEARCH_CAT_MSG_FINISH     = 74,  // installs the order
    PT_SEARCH_CAT_MSG_SHOWN      = 75,  // reply: uint32_t shown entries
    PT_SEARCH_CAT_MSG_REMOVE     = 76,  // value: id; reply: uint32_t removed
    PT_SEARCH_CAT_MSG_FIRST      = 77,  // reply: uint32_t first id, selected
    PT_SEARCH_CAT_MSG_REQUEST    = 78,  // const PtSearchRequestState *
    PT_SEARCH_CAT_MSG_SELECT     = 79,  // value: id or 0
    PT_SEARCH_CAT_MSG_PARTS      = 80,  // value: PT_SEARCH_PART_* bits
    PT_SEARCH_CAT_MSG_FILTER     = 81,
    PT_SEARCH_CAT_MSG_CHANGED    = 82,  // const PtSearchEntryChange *; reply: uint32_t held
};
constexpr unsigned PT_SEARCH_CATEGORIES = 5;
// The flag preference that shows every language's parties in territory 2.
constexpr unsigned PT_SEARCH_PREF_SHOW_ALL = 43;
int PtSearchCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Whether the language filter hides the entry.
bool PtSearchFiltered (uint32_t id);

// The list pages: reply uint32_t the selected id, the own party's size, the
// party list's filter.
enum : unsigned {
    PT_SEARCH_LIST_MSG_SELECTION = 70,
    PT_SEARCH_LIST_MSG_SIZE      = 71,  // value
    PT_SEARCH_LIST_MSG_FILTER    = 72,
};
int PtSearchPartyListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int PtSearchHeroListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int PtSearchHenchmanListProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The description panel: the edit text (value: characters with the
// terminator; reply: the buffer), its length, the chosen category, a reset.
enum : unsigned {
    PT_SEARCH_PANEL_MSG_TEXT     = 70,
    PT_SEARCH_PANEL_MSG_LENGTH   = 71,  // reply: uint32_t
    PT_SEARCH_PANEL_MSG_CATEGORY = 72,  // reply: uint32_t
    PT_SEARCH_PANEL_MSG_RESET    = 73,  // value: clear flag
};
enum : unsigned {
    PT_SEARCH_PANEL_NOTIFY_ENTER    = 6,
    PT_SEARCH_PANEL_NOTIFY_CATEGORY = 7,  // value: the category
};
int PtSearchDescriptionProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// A child of the search rows: insets of 2 above and below.
int PtSearchInsetProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Tooltip placement of a row: beside it, on the side away from the middle.
void PtSearchPlaceTip (FrameId row, const MathVec2 & size);
// A row's notification of a left press: 8 for a double click, else 7.
void PtSearchNotifyPress (FrameId row, const void * mouseMsg);

// Another player's fixed-size text (a name, a description) terminated, for
// a literal of a plain text control, which shows it as it is: characters
// that would end the literal are screened. Marked-up texts take
// GmTextPlayerLiteral instead.
template <unsigned N>
struct PtSearchPlain {
    explicit PtSearchPlain (const wchar_t (&from)[N]) {
        std::copy_n(from, N, text);
        for (wchar_t & ch : text)
            if (ch && ch < STRING_CHAR_FIRST)
                ch = TEXT_LITERAL_SCREENED;
    }
    wchar_t text[N + 1] = {};
};
