#pragma once
// The announcement dialog (floating dialog 7): a text the game server
// announces, in a scroll view. Create param: the server's coded text.

#include "engine/frame/frame.h"

constexpr FrameChildCode ANNOUNCEMENT_CHILD_VIEW = 0;

int AnnouncementProc (const FrameMsgHdr & hdr, void * msg, void * reply);
