#pragma once
// The auxiliary window: the items waiting in the auxiliary bag (bag slot 6)
// and a button that takes them all into the inventory. It closes itself
// once the last of them has left the bag.

#include "engine/frame/frame.h"

constexpr FrameChildCode INV_AUX_CHILD_ACCEPT = 0;  // the slot of index i is child i + 1

int InvAuxiliaryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
