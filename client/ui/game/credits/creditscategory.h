#pragma once
// A category item of the credits window: a heading with the names under it.
// Stand-in until the credits window is built: it shows the heading.

#include "client/const/consteula.h"
#include "engine/frame/frame.h"

enum : FrameChildCode {
    CREDITS_CATEGORY_CHILD_HEADING = 0,
};

// Create argument: a row of the credits table (const ConstCredits *), kept by
// pointer; its first string is the heading.
int CreditsCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
