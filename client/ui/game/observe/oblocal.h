#pragma once
// What the observer windows share: the observe-table entry as they read it,
// the games' categories, the shuffle bag and the controls' messages.

#include "base/rtl/array.h"
#include "client/mission/mscligame.h"
#include "engine/controls/ctlframelist.h"
#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

// The entry's fields by their meaning.
struct ObTeam {
    uint32_t         colorId;  // 0 = none
    bool             hasCape;
    const uint32_t * cape;
    const wchar_t *  name;     // coded text from the server, unchecked
};
struct ObGame {
    uint32_t key;
    uint32_t missionId;
    uint32_t minutes;
    uint32_t type;
    uint32_t subtype;
    uint32_t teamMode;  // 1 = one team, 2 = two teams
    ObTeam   teams[MISSION_OBSERVE_TEAMS];
};

ObGame ObGameRead (const MissionObserveGame & entry);
// False when the table has no such game.
bool   ObGameFind (uint32_t key, ObGame * game);

enum : unsigned {
    OB_CATEGORY_PREF_LAST  = 8,   // categories 0 to 8 keep a collapse flag
    OB_CATEGORY_MAPPED_TERM = 10,
    OB_CATEGORY_NONE       = 14,
};
unsigned  ObGameCategory (uint32_t type, uint32_t subtype);
CodedText ObGameCategoryName (unsigned category, const ObGame & game);
// The preference flag of a category's collapsed state, or false when it keeps none.
bool      ObCategoryPrefFlag (unsigned category, unsigned * flag);
// The icon of the entry's image list, or false for none.
bool      ObGameIcon (const ObGame & game, unsigned * icon);
bool      ObGameIsSpecialEvent (const ObGame & game);

// The shuffle bag, shared by every selection window: the games of collapsed
// categories are skipped; with the eligible set (the expanded categories'
// games) the bag drops the games that left it, takes in the new ones and
// shuffles the fresh ones.
void     ObShuffleBagUpdate (const TArray<uint32_t> & collapsed, const TArray<uint32_t> * eligible);
uint32_t ObShuffleBagPick ();  // 0 = none
// Forgets every key.
void     ObShuffleBagClear ();

// Filters of OB_LIST_MSG_KEYS and OB_CATEGORY_MSG_KEYS.
enum : uint32_t { OB_KEYS_COLLAPSED = 1, OB_KEYS_EXPANDED = 2, OB_KEYS_ALL = 3 };
struct ObKeysQuery {
    uint32_t           filter;
    TArray<uint32_t> * keys;
};

enum : unsigned {
    OB_LIST_MSG_ADD        = FRAME_MSG_EX,      // const ObGame *
    OB_LIST_MSG_CLEAR      = FRAME_MSG_EX + 1,
    OB_LIST_MSG_KEYS       = FRAME_MSG_EX + 2,  // ObKeysQuery *
    OB_LIST_MSG_REMOVE     = FRAME_MSG_EX + 3,  // value: the game key
    OB_LIST_MSG_SELECT_DEFAULT = FRAME_MSG_EX + 4,  // reply: uint32_t key
};
enum : unsigned {
    OB_LIST_NOTIFY_EXPANDED = FRAME_NOTIFY_EX,      // the set of expanded categories changed
    OB_LIST_NOTIFY_WATCH    = FRAME_NOTIFY_EX + 1,  // a game was double-clicked
    OB_LIST_NOTIFY_SELECTED = FRAME_NOTIFY_EX + 2,  // value: the game key, 0 = none
};

enum : unsigned {
    OB_CATEGORY_MSG_DESELECT     = CTL_FRAMELIST_ITEM_MSG_DESELECTED,
    OB_CATEGORY_MSG_ADD          = FRAME_MSG_EX + 2,  // const ObGame *
    OB_CATEGORY_MSG_KEYS         = FRAME_MSG_EX + 3,  // ObKeysQuery *
    OB_CATEGORY_MSG_IS_EMPTY     = FRAME_MSG_EX + 4,  // reply: uint32_t
    OB_CATEGORY_MSG_NAME         = FRAME_MSG_EX + 5,  // TArray<wchar_t> *: the decoded name
    OB_CATEGORY_MSG_SELECTED     = FRAME_MSG_EX + 6,  // reply: uint32_t key or 0
    OB_CATEGORY_MSG_REMOVE       = FRAME_MSG_EX + 7,  // value: the game key
    OB_CATEGORY_MSG_SELECT_FIRST = FRAME_MSG_EX + 8,  // reply: uint32_t key or 0
};
enum : unsigned {
    OB_CATEGORY_NOTIFY_SELECT   = CTL_FRAMELIST_ITEM_NOTIFY_SELECT,  // value 0: select this item
    OB_CATEGORY_NOTIFY_WATCH    = FRAME_NOTIFY_EX + 2,
    OB_CATEGORY_NOTIFY_EXPANDED = FRAME_NOTIFY_EX + 3,  // value: expanded
    OB_CATEGORY_NOTIFY_REPLACE  = FRAME_NOTIFY_EX + 4,
    OB_CATEGORY_NOTIFY_SELECTED = FRAME_NOTIFY_EX + 5,  // value: the game key
};

// The category's create param.
struct ObCategoryCreate {
    unsigned  category;
    CodedText name;
};

// An entry's click asks its list to select it; the selected look comes as
// CTL_FRAMELIST_ITEM_MSG_SELECTED and _DESELECTED.
enum : unsigned {
    OB_ENTRY_NOTIFY_CLICKED        = CTL_FRAMELIST_ITEM_NOTIFY_SELECT,
    OB_ENTRY_NOTIFY_DOUBLE_CLICKED = FRAME_NOTIFY_EX + 2,
};

enum : unsigned { OB_CARD_MSG_SHOW = FRAME_MSG_EX + 1 };  // value: the game key or 0
enum : unsigned { OB_AUTO_MSG_RESTART = FRAME_MSG_EX };
enum : unsigned { OB_AUTO_NOTIFY_EXPIRED = FRAME_NOTIFY_EX };

constexpr uint32_t OB_COLOR_NORMAL   = 0xFFF0F0F0;
constexpr uint32_t OB_COLOR_SELECTED = 0xFFFFEAB8;
constexpr unsigned OB_TEXT_NO_TEAM   = 834;

int ObGameListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int ObGameCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int ObGameEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int ObGameCardProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int ObAutoObserveProc (const FrameMsgHdr & hdr, void * msg, void * reply);
