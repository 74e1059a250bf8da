#pragma once
// The game's small message dialog: the engine message box with its buttons
// and text view in the game's looks. Create parameter and messages are the
// message box's (engine/dialog/dlgmsg.h).

#include "engine/frame/frame.h"

int UiCharDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);
