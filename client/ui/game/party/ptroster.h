#pragma once
// The party roster: the member lists of one party (players with their
// heroes, henchmen, pets, other team agents, and in an outpost the
// invitations), kept current from the party client's broadcasts, with a
// count per member type and the one selection the party buttons act on.
//
// Create param: const uint32_t * to the party id (null or 0: the own party).
// Control messages: PT_MSG_SELECTION answers the selection (reply:
// PtRosterSelection *); PT_MSG_CHANGED answers whether anything changed
// since the last call (reply: uint32_t *). Notifications: PT_NOTIFY_VALUE
// with 1 when the first counted member arrives and 0 when the last leaves;
// PT_NOTIFY_SELECT after every selection change.

#include "engine/frame/frame.h"

enum : uint32_t {
    PT_ROSTER_STYLE_FLAGGED_AGENTS       = 0x1000,  // team agents only with display class flag 0x400
    PT_ROSTER_STYLE_NAME_FADED           = 0x4000,
    PT_ROSTER_STYLE_INCOMING_INVITES_ONLY = 0x8000,  // ROSTER_STYLE_INCOMING_INVITES_ONLY
    PT_ROSTER_STYLE_NAME                 = 0x10000,
};

enum : FrameChildCode {
    PT_ROSTER_CHILD_PLAYERS      = 0,
    PT_ROSTER_CHILD_HENCHMEN     = 1,
    PT_ROSTER_CHILD_INVITES_IN   = 2,
    PT_ROSTER_CHILD_PETS         = 3,
    PT_ROSTER_CHILD_AGENTS       = 4,
    PT_ROSTER_CHILD_INVITES_OUT  = 5,
    PT_ROSTER_CHILD_AGENTS_HEADER = 7,
    PT_ROSTER_CHILD_PETS_HEADER  = 8,
    PT_ROSTER_CHILD_NAME         = 9,
};

int PtRosterProc (const FrameMsgHdr & hdr, void * msg, void * reply);
