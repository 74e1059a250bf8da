#pragma once
// What the window layout page shares with its visibility list.

#include "engine/frame/frame.h"

// The page of the visibility list: one check box per offered window, its
// child code the window preference id. Create parameter: the game view's
// const UiMsgHudCustomizeBegin *, read during creation only.
int DlgCustomizeListProc (const FrameMsgHdr & hdr, void * msg, void * reply);
