#pragma once
// The character-select page "UiCharSelect": child 1 of the pre-game scene.
// It lists the account's characters and reports to the scene with the
// notifications below; the scene asks it for its selection and tells it
// which character it shows.

#include "client/net/cli/gcaccount.h"
#include "client/ui/char/uichmodel.h"
#include "engine/frame/frame.h"

#include <cstdint>

int UiCharSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Messages of the scene to the page.
enum : unsigned {
    UI_CHAR_SELECT_MSG_GET_SLOT = FRAME_MSG_EX,      // reply: uint32_t slot of the selection
    UI_CHAR_SELECT_MSG_SHOWN    = FRAME_MSG_EX + 2,  // msg: the shown character's name, or null
};

// Notifications of the page to the scene.
enum : unsigned {
    UI_CHAR_SELECT_NOTIFY_EDIT_ACCOUNT = 6,
    UI_CHAR_SELECT_NOTIFY_ADD_SLOT     = 7,   // param: const UiCharSelectSlot *
    UI_CHAR_SELECT_NOTIFY_CREATE       = 8,   // value: the slot of the new character
    UI_CHAR_SELECT_NOTIFY_CLEAR_SLOTS  = 9,
    UI_CHAR_SELECT_NOTIFY_DELETED      = 10,  // param: const wchar_t * name
    UI_CHAR_SELECT_NOTIFY_LOGOUT       = 11,
    UI_CHAR_SELECT_NOTIFY_STORE        = 12,  // passed on as the scene's notify 10
    UI_CHAR_SELECT_NOTIFY_RENAMED      = 13,  // param: const UiCharSelectRename *
    UI_CHAR_SELECT_NOTIFY_PLAY         = 14,  // param: the play record, passed on
    UI_CHAR_SELECT_NOTIFY_SELECT       = 15,  // param: const wchar_t * name, or null
    UI_CHAR_SELECT_NOTIFY_ACCOUNT_NAME = 16,  // passed on as the scene's notify 13
};

// Both null for an empty slot. The scene takes its own model reference.
struct UiCharSelectSlot {
    const GcCharacterEntry * record;
    UiCharDisplayModel *     model;
};

struct UiCharSelectRename {
    wchar_t oldName[20];
    wchar_t newName[20];
};
