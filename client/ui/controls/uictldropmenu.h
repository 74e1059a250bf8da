#pragma once
// The drop menu: a two-state button (child 0) that drops a list of entries
// (child 1, a frame list in a tooltip frame) while it is checked. The owner
// fills the list each time it opens (notification 6) and hears the user
// value of the entry chosen (notification 7); choosing, unchecking the
// button or disabling the menu closes the list.
//
// The creator's button class must notify FRAME_NOTIFY_EX + 1 when the user
// checks it and FRAME_NOTIFY_EX when the user unchecks it, take message
// FRAME_MSG_EX + 2 with a flag as the value (0 unchecks, without notifying)
// and FRAME_MSG_EX + 1 with an image index, and leave its user data to the
// menu: the icon toggle is such a class.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

enum : FrameChildCode {
    UI_DROPMENU_CHILD_BUTTON = 0,
    UI_DROPMENU_CHILD_LIST   = 1,  // CTL_LIST_ENTRIES, while open
};

// Item codes in the open list.
enum : FrameChildCode {
    UI_DROPMENU_ITEM_ENTRY     = 0,
    UI_DROPMENU_ITEM_SEPARATOR = 1,
};

enum : unsigned {
    UI_DROPMENU_MSG_ADD_ENTRY          = FRAME_MSG_EX,      // const UiDropMenuEntry *; the list must be open
    UI_DROPMENU_MSG_ADD_DISABLED_ENTRY = FRAME_MSG_EX + 1,  // the same, the entry disabled
    UI_DROPMENU_MSG_ADD_SEPARATOR      = FRAME_MSG_EX + 2,  // the reply slot: a FrameProc, null for the separator
    UI_DROPMENU_MSG_GET_BUTTON         = FRAME_MSG_EX + 3,  // reply: FrameId
    UI_DROPMENU_MSG_CLEAR              = FRAME_MSG_EX + 4,  // empties an open list, then notifies "opened"
    UI_DROPMENU_MSG_SET_IMAGE          = FRAME_MSG_EX + 5,  // value: the button's image index
};

enum : unsigned {
    UI_DROPMENU_NOTIFY_OPENED = FRAME_NOTIFY_EX,      // fill the list now
    UI_DROPMENU_NOTIFY_CHOSEN = FRAME_NOTIFY_EX + 1,  // value: the entry's user value
};

// Create param of UiCtlDropMenuProc (required).
struct UiDropMenuCreate {
    FrameProc buttonProc;
    void *    buttonParam;
};

// Create param of UiCtlDropMenuEntryProc (required); both the icon and the
// text are optional.
struct UiDropMenuEntryCreate {
    FrameProc entryProc;
    FrameProc iconProc;
    void *    iconParam;
    CodedText text;
};

// The record of the add messages: the entry frame is made with proc (null:
// UiCtlDropMenuEntryProc) and the record from proc on as its create param,
// and keeps userValue as its user data.
struct UiDropMenuEntry {
    uintptr_t             userValue;
    UiDropMenuEntryCreate create;
};

int UiCtlDropMenuProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// An entry: optional icon, text and hover highlight; a click on it notifies
// FRAME_NOTIFY_EX (chosen).
int UiCtlDropMenuEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
