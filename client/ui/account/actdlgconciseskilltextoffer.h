#pragma once
// The offer of concise skill texts after a login: the game frame's child 7,
// opened while preference flag 37 is set. It shows one skill's description
// in the long and the concise form; either button stores the choice in
// preference flag 50, clears flag 37, tells the parent and destroys the
// dialog (unless the parent already did).

#include "engine/frame/frame.h"

int ActDlgConciseSkillTextOfferProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Children.
enum : FrameChildCode {
    ACT_OFFER_CHILD_CONCISE        = 0,
    ACT_OFFER_CHILD_LONG           = 1,
    ACT_OFFER_CHILD_INTRO          = 2,
    ACT_OFFER_CHILD_SAMPLE_CONCISE = 3,
    ACT_OFFER_CHILD_SAMPLE_LONG    = 4,
};

// Notifications to the parent.
enum : unsigned {
    ACT_OFFER_NOTIFY_CONCISE = 6,
    ACT_OFFER_NOTIFY_LONG    = 7,
};
