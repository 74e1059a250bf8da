#pragma once
// A category of the credits window: a heading, an optional subheading, a
// centred list of names (names A) and a two-column list of names (names B).
// The names texts hold names separated by ";" and arrive decoded, maybe
// later; a change of text scale asks for them again.

#include "client/const/consteula.h"
#include "engine/frame/frame.h"

enum : FrameChildCode {
    CREDITS_CATEGORY_CHILD_HEADING    = 0,
    CREDITS_CATEGORY_CHILD_SUBHEADING = 1,
    CREDITS_CATEGORY_CHILD_NAMES_A    = 2,          // one per name, up to (not including) the term
    CREDITS_CATEGORY_CHILD_NAMES_A_TERM = 0x1000002,
    CREDITS_CATEGORY_CHILD_NAMES_B    = 0x1000003,  // odd codes left, even codes right
    CREDITS_CATEGORY_CHILD_NAMES_B_TERM = 0x11000003,
};

// Create argument: a row of the credits table (const ConstCredits *).
int CreditsCategoryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int CreditsHeadingProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int CreditsSubheadingProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int CreditsNameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
