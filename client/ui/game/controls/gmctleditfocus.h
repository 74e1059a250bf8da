#pragma once
// The focus-releasing edit box: the game's edit box (UiCtlEditProc) that
// gives the keyboard focus up when the player ends an entry with Enter,
// Escape or Tab, so the game's keys work again. Single-line edit fields of
// the game's windows are created with it. It keeps no instance; the parent
// still hears every notification.

#include "engine/frame/frame.h"

// Class flags: keep the focus on Enter, Escape or Tab.
enum : uint32_t {
    GM_CTL_EDIT_FOCUS_KEEP_ON_ENTER  = 0x1,
    GM_CTL_EDIT_FOCUS_KEEP_ON_ESCAPE = 0x2,
    GM_CTL_EDIT_FOCUS_KEEP_ON_TAB    = 0x4,
};

int GmCtlEditFocusProc (const FrameMsgHdr & hdr, void * msg, void * reply);
