#pragma once
// The game's dialog frame: pushed on a window's class stack with
// FrameSubclass(frame, UiCtlDlgProc, style), it draws the non-client area
// (border art, title bar with title and hot-key label, close button, resize
// grip), answers the client insets and hit tests, closes the frame on Escape
// and reports moves. The style word lives in the class flags; the class
// param slot holds the background colour (ARGB, 0 at creation).

#include "engine/frame/frame.h"

// Dialog style bits (low byte of the class flags). A resizable dialog always
// has a title bar.
enum : uint32_t {
    UI_DLG_CLOSE          = 0x01,  // close button; Escape closes
    UI_DLG_NO_ESCAPE      = 0x02,
    UI_DLG_NO_MOVE_REPORT = 0x04,  // no UI_MSG_DIALOG_MOVED
    UI_DLG_SIZE_HEIGHT    = 0x08,
    UI_DLG_SIZE_WIDTH     = 0x10,
    UI_DLG_THIN           = 0x20,  // without the extra client insets
    UI_DLG_TITLE          = 0x40,
    UI_DLG_TRANSLUCENT    = 0x80,  // border art see-through, without a title bar only
};

enum : unsigned {
    // Broadcast after the user moved or resized a dialog: a FrameId * to it.
    UI_MSG_DIALOG_MOVED         = 0x10000083,
    // To the dialog or tooltip frame: a uint32_t * to the new ARGB colour.
    UI_MSG_SET_BACKGROUND_COLOR = 0x7fffffff,
};

// Preference flag that stops every dialog from closing on Escape.
constexpr unsigned UI_PREF_FLAG_WINDOW_DISABLE_CLOSE = 69;

int UiCtlDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Registers Escape for the frame when it has a close button, Escape is
// allowed and the preference does not forbid it; else unregisters it.
void UiCtlDlgSetEscapeKey (FrameId frameId, bool hasClose, bool escapeAllowed);
