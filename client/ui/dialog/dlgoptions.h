#pragma once
// The options window: the root's child 0 "Options", before play and in the
// game. Stand-in until it is built: an empty frame that records its creation
// and styles in the stand-in call log.

#include "engine/frame/frame.h"

int DlgOptionsProc (const FrameMsgHdr & hdr, void * msg, void * reply);
