#pragma once
// The re-authentication panel: stands in for a window's content while the
// account is not logged in. It explains that with a line of text and offers
// a button that opens the re-login box (child 2); the button stays disabled
// while the box is open and comes back only when the player cancels it. A
// successful login is left to the owner, which replaces the whole panel
// when the login state changes. Created with style 0x80 (filling its parent).

#include "engine/frame/frame.h"

int UiReauthProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : FrameChildCode {
    UI_REAUTH_CHILD_BUTTON = 0,
    UI_REAUTH_CHILD_TEXT   = 1,
    UI_REAUTH_CHILD_BOX    = 2,
};
