#pragma once
// The character-select page "UiCharSelect": the pre-game scene's page 1,
// shown after login and whenever the player leaves the game. It lists the
// account's characters on the selector's cards, shows the selection's info
// panel, and asks the network client to delete or select characters; the
// chosen character goes to the scene as a play record (notification 14),
// which the scene hands on to the game frame. Results of its requests come
// as posted events while a request of its own is pending. Interactive
// thread only.
//
// The delete confirmation is its child 15: the player types the character's
// name; the dialog hands the confirmed name back and the page sends the
// request.

#include "client/net/cli/gcaccount.h"
#include "client/ui/char/uichar.h"
#include "client/ui/char/uichmodel.h"
#include "client/ui/controls/uictlnameconfirm.h"
#include "engine/frame/frame.h"

#include <cstdint>

// The scene's child code of the page.
constexpr FrameChildCode UI_CHAR_SELECT_PAGE = 1;

int UiCharSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create parameter: the character's name (const wchar_t *).
int UiCharDeleteProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Messages the page answers.
enum : unsigned {
    UI_CHAR_SELECT_MSG_GET_SLOT = FRAME_MSG_EX,      // reply: uint32_t, the selected card (0 when none)
    UI_CHAR_SELECT_MSG_PLAY     = FRAME_MSG_EX + 1,  // msg: the name; selects it and presses Play
    UI_CHAR_SELECT_MSG_SHOWN    = FRAME_MSG_EX + 2,  // msg: the shown character's name, or null
};

// Asked by the offer's neighbours: reply uint32_t[3] {0, offer word, 0}.
constexpr unsigned UI_MSG_CHAR_SELECT_OFFER = 0x1000017f;

// Notifications to the scene. Records are valid during the notification.
enum : unsigned {
    UI_CHAR_SELECT_NOTIFY_EDIT_ACCOUNT = 6,
    UI_CHAR_SELECT_NOTIFY_ADD_SLOT     = 7,   // param: const UiCharSelectSlot *
    UI_CHAR_SELECT_NOTIFY_CREATE       = 8,   // value: the slot of the new character
    UI_CHAR_SELECT_NOTIFY_CLEAR_SLOTS  = 9,
    UI_CHAR_SELECT_NOTIFY_DELETED      = 10,  // param: const wchar_t * name
    UI_CHAR_SELECT_NOTIFY_LOGOUT       = 11,
    UI_CHAR_SELECT_NOTIFY_STORE        = 12,  // passed on as the scene's notify 10
    UI_CHAR_SELECT_NOTIFY_RENAMED      = 13,  // param: const UiCharSelectRename *
    UI_CHAR_SELECT_NOTIFY_PLAY         = 14,  // param: const UiPregamePlay *, passed on
    UI_CHAR_SELECT_NOTIFY_SELECT       = 15,  // param: const wchar_t * name, or null
    UI_CHAR_SELECT_NOTIFY_ACCOUNT_NAME = 16,  // passed on as the scene's notify 13
};

// Both null for an empty slot. The scene takes its own model reference.
struct UiCharSelectSlot {
    const GcCharacterEntry * record;
    UiCharDisplayModel *     model;
};

struct UiCharSelectRename {
    wchar_t oldName[UI_CHAR_NAME_CHARS];
    wchar_t newName[UI_CHAR_NAME_CHARS];
};

// The delete confirmation's notifications to the page.
enum : unsigned {
    UI_CHAR_DELETE_NOTIFY_CONFIRMED = NAME_CONFIRM_NOTIFY_CONFIRMED,  // param: the name
    UI_CHAR_DELETE_NOTIFY_CANCEL    = NAME_CONFIRM_NOTIFY_CANCEL,
};

enum : FrameChildCode {
    UI_CHAR_DELETE_CHILD_TEXT   = NAME_CONFIRM_CHILD_TEXT,
    UI_CHAR_DELETE_CHILD_EDIT   = NAME_CONFIRM_CHILD_EDIT,
    UI_CHAR_DELETE_CHILD_DELETE = NAME_CONFIRM_CHILD_OK,
    UI_CHAR_DELETE_CHILD_CANCEL = NAME_CONFIRM_CHILD_CANCEL,
};

// The page's children by child code.
enum : FrameChildCode {
    UI_CHAR_SELECT_CHILD_ACCT_RESTRICT   = 1,
    UI_CHAR_SELECT_CHILD_CHAR_RESTRICT   = 2,
    UI_CHAR_SELECT_CHILD_LOGOUT          = 6,
    UI_CHAR_SELECT_CHILD_PLAY            = 7,
    UI_CHAR_SELECT_CHILD_PLAY_NO_CHAR    = 8,
    UI_CHAR_SELECT_CHILD_CREATE          = 10,
    UI_CHAR_SELECT_CHILD_CREATE_NO_CHAR  = 11,
    UI_CHAR_SELECT_CHILD_DELETE          = 12,
    UI_CHAR_SELECT_CHILD_EDIT_ACCOUNT    = 13,
    UI_CHAR_SELECT_CHILD_DELETE_DIALOG   = 15,
    UI_CHAR_SELECT_CHILD_RENAME          = 16,
    UI_CHAR_SELECT_CHILD_STATUS_OVERRIDE = 17,
    UI_CHAR_SELECT_CHILD_SLOT_COUNT      = 22,
    UI_CHAR_SELECT_CHILD_SORT            = 23,
    UI_CHAR_SELECT_CHILD_DELETE_WAIT     = 24,
    UI_CHAR_SELECT_CHILD_SELECT_WAIT     = 25,
    UI_CHAR_SELECT_CHILD_ERROR           = 26,
};

// The "Sort" frame's drop list.
constexpr FrameChildCode UI_CHAR_SORT_CHILD_LIST = 0;

// Sort modes, kept as enum preference 0.
enum : uint32_t {
    UI_CHAR_SORT_STORED = 0,
    UI_CHAR_SORT_NAME   = 1,
    UI_CHAR_SORT_PVP    = 2,
    UI_CHAR_SORTS       = 3,
};

// A character as the network client lists it: kind (only 0 is listed),
// summary byte count, id, name, summary and play status (GcCharacterEntry,
// 132 bytes).
constexpr unsigned UI_CHAR_RECORD_BYTES       = 132;
constexpr uint32_t UI_CHAR_STATUS_PLAYABLE    = 0;
constexpr uint32_t UI_CHAR_STATUS_NEEDS_NAME  = 107;
// The friend statuses a character may enter the game with.
constexpr uint32_t UI_CHAR_FRIEND_STATUSES    = 4;

// The stored character order: one byte per list position in name order, the
// 1-based slot of that character. Applied to entries of names (slot -1 =
// not placed): a byte naming a slot at or beyond count, or one used already,
// leaves its entry to the lowest free slot. Returns true when the stored
// order fitted completely; rewritten writes the order again from the result.
bool UiCharOrderApply (const uint8_t * stored, unsigned storedBytes, unsigned named, unsigned count,
                       int32_t slots[]);
// The bytes of the order: slot + 1 per named position, stopping at the
// first empty one. Returns the byte count.
unsigned UiCharOrderWrite (const int32_t slots[], unsigned named, uint8_t out[]);
