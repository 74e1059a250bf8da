#pragma once
// The NPC interaction window's page and option rows.

#include "client/ui/game/gmnpc.h"

// An option row's create param and its notification 6's param.
struct NpcOption {
    uint32_t        type;
    const wchar_t * text;  // coded
    uint32_t        value;
    uint32_t        skill;
    uint32_t        urlId;
};

// Children of the window (buttons all share one code) and of the page (rows
// from the server, then rows of the text's anchors).
enum : FrameChildCode {
    NPC_CHILD_NAME     = 0,
    NPC_CHILD_BUTTON   = 1,
    NPC_CHILD_VIEW     = 2,
    NPC_PAGE_CHILD_TEXT       = 0,
    NPC_PAGE_CHILD_ROW        = 1,
    NPC_PAGE_CHILD_ANCHOR_ROW = 2,
};

enum : unsigned {
    NPC_PAGE_MSG_CHOOSE = FRAME_MSG_EX,  // value: a bottom button's value
};
enum : unsigned {
    NPC_ROW_NOTIFY_CHOSEN  = FRAME_NOTIFY_EX,      // param: const NpcOption *
    NPC_PAGE_NOTIFY_CLOSE  = FRAME_NOTIFY_EX,      // the window closes
    NPC_PAGE_NOTIFY_BUTTON = FRAME_NOTIFY_EX + 1,  // param: const NpcOption *, a bottom button
};

constexpr float NPC_ROW_WIDTH_MAX = 250;
constexpr float NPC_ROW_GAP       = 4;

// The child after the given one (0: the first) in child order that has the
// code; 0 when none.
inline FrameId NpcNextChild (FrameId parent, FrameId after, FrameChildCode code) {
    for (FrameId child = FrameGetRelative(parent, after ? FRAME_REL_CHILD_NEXT : FRAME_REL_CHILD_FIRST, after); child;
         child         = FrameGetRelative(parent, FRAME_REL_CHILD_NEXT, child)) {
        if (FrameGetChildCode(child) == code)
            return child;
    }
    return 0;
}

int NpcDialogPageProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int NpcOptionProc (const FrameMsgHdr & hdr, void * msg, void * reply);
