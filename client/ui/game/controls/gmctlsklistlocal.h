#pragma once
// The skill list's grouping: for each sort method, which group a skill goes
// into, where that group stands and its title.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

#include <cstdint>

// What a sort method gives for a skill; the title lives in this thread's
// encoder buffers.
struct GmCtlSkListGroupOf {
    uint32_t  key;
    uint32_t  sortKey;  // groups in ascending order, then by header text
    CodedText title;
};

// Without a title when the caller only needs the key.
using GmCtlSkListGroupingFunc = void (*)(uint32_t skillId, uint32_t agent, bool withTitle, GmCtlSkListGroupOf * out);

// method < SKILL_LIST_SORT_METHODS.
GmCtlSkListGroupingFunc GmCtlSkListGetGrouping (unsigned method);

// The list's option buttons: a drop menu whose entries and tooltip follow a
// menu mode; messages set the mode with its current value.
enum : unsigned {
    GM_CTL_SKLIST_OPTION_MSG_RARITY = FRAME_MSG_EX,      // value: rarity filter
    GM_CTL_SKLIST_OPTION_MSG_MODE2  = FRAME_MSG_EX + 1,  // value: 0 or 1
    GM_CTL_SKLIST_OPTION_MSG_SORT   = FRAME_MSG_EX + 2,  // value: sort method
    GM_CTL_SKLIST_OPTION_MSG_VIEW   = FRAME_MSG_EX + 3,  // value: view mode
    GM_CTL_SKLIST_OPTION_MSG_DECK   = FRAME_MSG_EX + 4,  // value: 0 or 1
};

// Notifications with the chosen value, by mode.
enum : unsigned {
    GM_CTL_SKLIST_OPTION_NOTIFY_RARITY = FRAME_NOTIFY_EX,      // mode 1
    GM_CTL_SKLIST_OPTION_NOTIFY_MODE2  = FRAME_NOTIFY_EX + 1,  // mode 2
    GM_CTL_SKLIST_OPTION_NOTIFY_SORT   = FRAME_NOTIFY_EX + 2,  // mode 3
    GM_CTL_SKLIST_OPTION_NOTIFY_VIEW   = FRAME_NOTIFY_EX + 3,  // modes 4 and 5
};

int GmCtlSkListOptionProc (const FrameMsgHdr & hdr, void * msg, void * reply);
