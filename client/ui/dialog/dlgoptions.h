#pragma once
// The options window: the root's child 0 "Options", a popup with a build
// text and a page control of five pages (general, graphics, sound, key
// bindings, window layout). Opened before play (style DLG_OPTIONS_STYLE_PREGAME)
// the last two pages are empty and disabled. Every page stores a change in
// the preferences at once; there is no apply step.
//
// A page's content frame is created by the window with its procedure below;
// the general, graphics and sound pages sit in a scroll view, the other two
// are the page frames themselves.

#include "engine/frame/frame.h"

// Style bits of the window.
enum : uint32_t {
    DLG_OPTIONS_STYLE_PREGAME   = 0x1000,  // outside the game screen: placement in window preference 70
    DLG_OPTIONS_STYLE_CUSTOMIZE = 0x2000,  // opened by the customize command: layout page, page not remembered
};

enum : FrameChildCode {
    DLG_OPTIONS_CHILD_BUILD = 0,
    DLG_OPTIONS_CHILD_PAGES = 1,
};

// Page codes of the page control, in tab order.
enum : FrameChildCode {
    DLG_OPTIONS_PAGE_GENERAL   = 0,
    DLG_OPTIONS_PAGE_GRAPHICS  = 1,
    DLG_OPTIONS_PAGE_SOUND     = 2,
    DLG_OPTIONS_PAGE_KEYS      = 3,
    DLG_OPTIONS_PAGE_CUSTOMIZE = 4,
    DLG_OPTIONS_PAGES          = 5,
};

// Window preferences of the window's placement.
constexpr unsigned DLG_OPTIONS_PREF_WINDOW_GAME    = 69;
constexpr unsigned DLG_OPTIONS_PREF_WINDOW_PREGAME = 70;

enum : unsigned {
    // Broadcast by the window: a const uint32_t * flag, 1 while the layout
    // page is the page shown, else 0.
    UI_MSG_HUD_CUSTOMIZE_SHOW = 0x10000175,
    // Broadcast by the general page after the player chose a chat filter: a
    // const uint32_t * to the new mode.
    UI_MSG_CHAT_FILTER_CHANGED = 0x1000013d,
};

int DlgOptionsProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// The page the window opens on, when it is enabled: the one the player
// chose last outside customize mode (0 at program start).
FrameChildCode DlgOptionsGetRememberedPage ();

// Page contents. The general page's create parameter is a const uint32_t *
// flag (null is 0): nonzero disables the chat filter list. The others take
// none.
int DlgOptGeneralProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int DlgOptGraphicsProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int DlgOptSoundProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int DlgOptKeysProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int DlgOptCustomizeProc (const FrameMsgHdr & hdr, void * msg, void * reply);
