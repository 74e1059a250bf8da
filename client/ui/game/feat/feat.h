#pragma once
// The feat board (floating dialog 12): one of the game's ranking boards, its
// description and three tabbed pages of ranked entries (rank, score, name)
// with medals for the first three and a tooltip of the party behind an
// entry. The lists live in the mission client's cache; the board asks for
// them when opened, when the page changes and every 30 seconds.

#include "engine/frame/frame.h"

// Create param: none; the game view forwards UI_MSG_OPEN_FEAT_BOARD to it.
int FeatBoardProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The game view's side: opens the board on UI_MSG_OPEN_FEAT_BOARD.
void FeatViewRegister (FrameId view);
bool FeatViewRoute (FrameId view, unsigned msgId, void * msg);
