#pragma once
// The hide-interface button: a check box that, once checked, waits for a
// second without input, counts ten seconds down in its caption and then
// hides the whole interface and the mouse cursor until the next input. One
// exists at a time: creating another destroys the older one's frame.

#include "engine/frame/frame.h"

// A CtlInstance window over the game button.
int UiCtlHideUiProc (const FrameMsgHdr & hdr, void * msg, void * reply);
