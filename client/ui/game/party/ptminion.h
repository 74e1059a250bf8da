#pragma once
// The minion roster: the floating dialog that lists the own party's team
// agents in two collapsible groups and keeps one selected entry.

#include "engine/frame/frame.h"

#include <cstdint>

// The roster content's selection: all zero is none.
struct PtMinionSelection {
    uint32_t agentId;
    uint32_t selected;
    uint32_t value;
    bool operator== (const PtMinionSelection &) const = default;
};

enum : FrameChildCode {
    PT_MINION_CHILD_LIST       = 1,  // team agents without display class flag 0x4000
    PT_MINION_CHILD_LIST_2     = 2,  // with it
    PT_MINION_CHILD_HEADER     = 4,
    PT_MINION_CHILD_HEADER_2   = 5,
    PT_MINION_CHILD_EXTRA      = 6,  // laid out above the lists when a caller adds one
};

// Content styles: 0x1000 lists only classes with flag 0x400; 0x8000 makes
// no lists.
constexpr uint32_t PT_MINION_STYLE_FLAGGED = 0x1000;
constexpr uint32_t PT_MINION_STYLE_NO_LISTS = 0x8000;

// The dialog: child 0 is the scroll view of the content.
int PtMinionsProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the party index as a value (0: the own party). Messages:
// PT_MSG_SELECTION (reply: PtMinionSelection *), PT_MSG_CHANGED (reply:
// uint32_t *, cleared by the call). Notifies PT_NOTIFY_SELECT with the
// selection as param.
int PtMinionContentProc (const FrameMsgHdr & hdr, void * msg, void * reply);
