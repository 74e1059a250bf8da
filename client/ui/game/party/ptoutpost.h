#pragma once
// The party windows of an outpost: the formation window (the party frame's
// content), the battle guide (a floating dialog of the game view) and the
// redirect notice (a child of the game view).

#include "engine/frame/frame.h"

// Messages of the formation window; the party frame passes its own on.
enum : unsigned {
    PT_FORMATION_MSG_PLACEMENT   = 70,  // reply: uint32_t
    PT_FORMATION_MSG_LIST_HEIGHT = 71,  // reply: float, the members panel's height
    PT_FORMATION_MSG_MISSION     = 72,  // const uint32_t[2]: mission, value
    PT_FORMATION_MSG_WAITING     = 73,  // value: the flag
};

// Notifications to the party frame: PT_NOTIFY_VALUE with the mission offer
// (value: const PartyMissionList *), PT_NOTIFY_SELECT when the join area
// came or went (param: float * of its height), PT_NOTIFY_FIT to refit.
int PtFormationProc (const FrameMsgHdr & hdr, void * msg, void * reply);

int PtBattleGuideProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr wchar_t PT_REDIRECT_FORM[] = L"PtRedirect";
int PtRedirectProc (const FrameMsgHdr & hdr, void * msg, void * reply);
