#pragma once
// The group header of collapsible lists: an expand button and the group's
// name, which opens and closes the group when clicked.

#include "engine/frame/frame.h"

enum : uint32_t {
    UI_GROUPHEADER_STYLE_LOCKED       = 0x1000,  // no expand button; the name is disabled
    UI_GROUPHEADER_STYLE_NAME_NOMOUSE = 0x2000,  // the name is transparent to the mouse
};

enum : FrameChildCode {
    UI_GROUPHEADER_CHILD_EXPAND = 0,
    UI_GROUPHEADER_CHILD_NAME   = 1,
};

enum : unsigned {
    UI_GROUPHEADER_MSG_IS_OPEN  = FRAME_MSG_EX,      // uint32_t *, receives the open flag
    UI_GROUPHEADER_MSG_GET_NAME = FRAME_MSG_EX + 1,  // TArray<wchar_t> *, receives the decoded name
    UI_GROUPHEADER_MSG_SET_OPEN = FRAME_MSG_EX + 2,  // value: the open flag; no notification
    UI_GROUPHEADER_MSG_SET_NAME = FRAME_MSG_EX + 3,  // coded name
};

// Notifications: FRAME_NOTIFY_EX with 1 opened or 0 closed by the user;
// FRAME_NOTIFY_EX + 1 passes on the name's decode notice with its value.
// Create param: the coded name.
int UiCtlGroupHeaderProc (const FrameMsgHdr & hdr, void * msg, void * reply);
