#pragma once
// The aggregate bag view: the carried bags 0 to 3 in one scrolling list,
// as one grid when flag preference 87 is set, else one bag under another.

#include "engine/frame/frame.h"

constexpr unsigned INV_AGGREGATE_PREF_GRID = 87;
constexpr FrameChildCode INV_AGGREGATE_CHILD_VIEW = 0;

int InvAggregateProc (const FrameMsgHdr & hdr, void * msg, void * reply);
