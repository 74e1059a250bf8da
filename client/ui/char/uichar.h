#pragma once
// The character rename dialogs of the character-select page. The page
// creates one with the old name as create parameter (const wchar_t *),
// pushes the game dialog base on it and disables itself until the dialog
// is gone. The dialog answers with UI_CHAR_RENAME_NOTIFY_DONE (param: the
// UiCharRenameDone record, valid during the notification) and destroys
// itself, or with UI_CHAR_RENAME_NOTIFY_CANCEL.

#include "engine/frame/frame.h"

#include <cstdint>

constexpr unsigned UI_CHAR_NAME_CHARS = 20;

// The server demands a new name: free of charge.
int UiCharRenameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Spends one of the account's paid renames; the player types the current
// name as confirmation and confirms once more in a message box.
int UiCharPaidRenameProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : FrameChildCode {
    UI_CHAR_CHILD_REQUIRED_RENAME = 20,  // the page's child codes of the dialogs
    UI_CHAR_CHILD_PAID_RENAME     = 19,
};

enum : FrameChildCode {
    UI_CHAR_RENAME_CHILD_CANCEL   = 0,
    UI_CHAR_RENAME_CHILD_RENAME   = 1,
    UI_CHAR_RENAME_CHILD_WAIT     = 2,
    UI_CHAR_RENAME_CHILD_ERROR    = 3,
    // Required rename.
    UI_CHAR_RENAME_CHILD_CREATOR  = 4,
    UI_CHAR_RENAME_CHILD_OLD_NAME = 5,
    // Paid rename.
    UI_CHAR_PAID_CHILD_CONFIRM_EDIT  = 4,
    UI_CHAR_PAID_CHILD_CREATOR       = 5,
    UI_CHAR_PAID_CHILD_INFO          = 6,
    UI_CHAR_PAID_CHILD_CONFIRM_LABEL = 7,
    UI_CHAR_PAID_CHILD_NEW_LABEL     = 8,
    UI_CHAR_PAID_CHILD_LEFT_IMAGE    = 9,
    UI_CHAR_PAID_CHILD_LEFT_TEXT     = 10,
    UI_CHAR_PAID_CHILD_MATCH_IMAGE   = 11,
    UI_CHAR_PAID_CHILD_MATCH_TEXT    = 12,
    UI_CHAR_PAID_CHILD_QUESTION      = 13,
};

enum : unsigned {
    UI_CHAR_RENAME_NOTIFY_DONE   = FRAME_NOTIFY_EX,
    UI_CHAR_RENAME_NOTIFY_CANCEL = FRAME_NOTIFY_EX + 1,
};

struct UiCharRenameDone {
    wchar_t oldName[UI_CHAR_NAME_CHARS];
    wchar_t newName[UI_CHAR_NAME_CHARS];
};

// The unlock kind that counts the account's paid renames.
constexpr uint16_t UI_CHAR_UNLOCK_PAID_RENAMES = 89;
// Paid renames the account may still use.
unsigned UiCharGetRenamesLeft ();
