#pragma once
// The message box: a modal popup with an optional icon, a scrollable
// marked-up message, one to three buttons along the bottom edge and an
// optional check box. The caller creates it with the styles that choose the
// icon and the buttons, sets the texts by messages and hears the answer as a
// notification; the box then destroys itself unless DLG_MSG_STYLE_KEEP_OPEN.

#include "engine/frame/frdraw.h"

// Create parameter: the coded message text, or null.
int DlgMsgProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : FrameChildCode {
    DLG_MSG_CHILD_ICON  = 0,
    DLG_MSG_CHILD_TEXT  = 1,  // a scroll view whose page is a marked-up text control
    DLG_MSG_CHILD_BTN2  = 2,
    DLG_MSG_CHILD_CHECK = 3,
    DLG_MSG_CHILD_BTN4  = 4,
    DLG_MSG_CHILD_BTN5  = 5,
    DLG_MSG_CHILD_BTN6  = 6,
};

enum : uint32_t {
    DLG_MSG_STYLE_EXTRA_CANCEL = 0x1000,
    DLG_MSG_STYLE_BTN_CHECK    = 0x2000,
    DLG_MSG_STYLE_BTN4         = 0x4000,
    DLG_MSG_STYLE_BTN5         = 0x8000,
    DLG_MSG_STYLE_BTN6         = 0x10000,
    DLG_MSG_STYLE_ICON_2       = 0x20000,
    DLG_MSG_STYLE_ICON_1       = 0x40000,
    DLG_MSG_STYLE_ICON_0       = 0x80000,
    DLG_MSG_STYLE_ICON_MASK    = 0xE0000,
    DLG_MSG_STYLE_KEEP_OPEN    = 0x100000,
    DLG_MSG_STYLE_WIDE         = 0x400000,
};

enum : unsigned {
    DLG_MSG_QUERY_CLASSES = FRAME_MSG_EX,       // reply: DlgMsgClasses
    DLG_MSG_IS_CHECKED    = FRAME_MSG_EX + 1,   // reply: uint32_t; DLG_MSG_STYLE_BTN_CHECK only
    DLG_MSG_SET_TEXT      = FRAME_MSG_EX + 2,   // coded text
    DLG_MSG_SET_BTN2      = FRAME_MSG_EX + 3,   // coded text
    DLG_MSG_SET_CHECKED   = FRAME_MSG_EX + 4,   // value; DLG_MSG_STYLE_BTN_CHECK only
    DLG_MSG_SET_CHECK     = FRAME_MSG_EX + 5,   // coded text
    DLG_MSG_SET_BTN4      = FRAME_MSG_EX + 6,   // coded text
    DLG_MSG_SET_BTN5      = FRAME_MSG_EX + 7,   // coded text
    DLG_MSG_SET_BTN6      = FRAME_MSG_EX + 8,   // coded text
    DLG_MSG_SET_ICON      = FRAME_MSG_EX + 9,   // const CtlImgImage *
};

// Answers to the owner.
enum : unsigned {
    DLG_MSG_NOTIFY_ANCHOR  = FRAME_NOTIFY_EX,      // value: the anchor value
    DLG_MSG_NOTIFY_BTN2    = FRAME_NOTIFY_EX + 1,
    DLG_MSG_NOTIFY_CHECKED = FRAME_NOTIFY_EX + 2,  // value 1 checked, 0 cleared
    DLG_MSG_NOTIFY_BTN4    = FRAME_NOTIFY_EX + 3,
    DLG_MSG_NOTIFY_BTN5    = FRAME_NOTIFY_EX + 4,
    DLG_MSG_NOTIFY_BTN6    = FRAME_NOTIFY_EX + 5,
};

// What a subclass pushes onto the buttons and onto the text view.
struct DlgMsgClasses {
    FrameProc buttonProc;
    FrameProc textProc;
};

// The icons; a reference is kept until the application shuts down.
void DlgMsgSetImageList (HFrameImageList imageList);
