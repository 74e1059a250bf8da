#pragma once
// The party frame: the game view's party panel (child "Party", code
// CONTROL_PARTY_MAIN). At creation it looks at the current map and holds one
// content child for good: the observe entry for an observer, the roster in a
// scroll view on a game map, the formation window in an outpost. It sizes
// itself to that content, keeps its title and relays the content's
// notifications to the game view.
//
// Notifications to the parent: 6 on a close query (param: the veto word), 7
// and 8 passed on from the observe entry and the formation window.

#include "engine/frame/frame.h"
#include "engine/text/text.h"

enum : unsigned {
    PT_FRAME_MSG_PLACEMENT = 70,  // reply: uint32_t
    PT_FRAME_MSG_MISSION   = 71,  // to the formation window: enter that mission
    PT_FRAME_MSG_PARTY     = 72,  // to the observe entry: show that party
    PT_FRAME_MSG_WAITING   = 73,  // to the formation window
};
// The formation window's mission offer passed on (value: const PartyMissionList *).
constexpr unsigned PT_FRAME_NOTIFY_MISSION_OFFER = 8;

int PtFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The title the frame shows now: the observed party's name, the formation's
// size over the map's limit, else text 1207.
CodedText PtFrameTitle (FrameId frameId);
