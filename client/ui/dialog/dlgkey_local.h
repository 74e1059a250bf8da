#pragma once
// What the key-binding page shares with its capture field.

#include "engine/frame/frame.h"

// The field over the game's edit box that takes keys instead of text.
int DlgKeyCaptureProc (const FrameMsgHdr & hdr, void * msg, void * reply);
