#pragma once
// The window layout page of the options window, in the game screen only:
// while it exists every heads-up window the game view offers carries a
// placement overlay (client/ui/controls/uictlplace.h) that moves and sizes
// it; the page lists check boxes that show or hide the windows, and buttons
// that reset all of them to their defaults or restore the placements they
// had when the page opened. Its procedure is DlgOptCustomizeProc
// (dlgoptions.h); the game view answers UI_MSG_HUD_CUSTOMIZE_BEGIN for it.

#include "engine/frame/frame.h"

enum : FrameChildCode {
    DLG_CUSTOMIZE_CHILD_RESET   = 0,
    DLG_CUSTOMIZE_CHILD_RESTORE = 1,
    DLG_CUSTOMIZE_CHILD_TEXT_A  = 2,
    DLG_CUSTOMIZE_CHILD_TEXT_B  = 3,
    DLG_CUSTOMIZE_CHILD_HEADER  = 4,
    DLG_CUSTOMIZE_CHILD_LIST    = 5,  // scroll view; its page holds one check box per window preference id
};
