#pragma once
// The quest log window (floating dialog "Quest"): the own character's quests
// grouped and sorted, the current mission's objectives, the selected entry's
// details and the drop button.

#include "engine/frame/frame.h"

int QuestLogProc (const FrameMsgHdr & hdr, void * msg, void * reply);
