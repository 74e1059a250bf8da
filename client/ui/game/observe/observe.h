#pragma once
// Observer mode: the game selection window (a floating dialog) and the bar
// the game view shows while the client observes a game.

#include "engine/frame/frame.h"

constexpr FrameChildCode OB_VIEW_CHILD_BAR = 86;
constexpr unsigned       OB_TEXT_BAR_TITLE = 743;

int ObserveSelectProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int ObObserveBarProc (const FrameMsgHdr & hdr, void * msg, void * reply);
