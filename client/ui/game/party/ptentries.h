#pragma once
// The rows of the party roster: the team agent entry with its commander
// button, the hero and henchman entries, the party entry (a whole party in
// an invitation list) and the player entry with its heroes. Each shows its
// member through the party member status control, takes the roster's
// selection record (PT_MSG_SELECTION) and asks the roster for a selection
// with PT_NOTIFY_SELECT.

#include "engine/frame/frame.h"

// The heads-up agent status bar of a party row; create param: the agent id
// as a value (0: set later). Its height keeps to the screen's pixel grid.
int PtMemberStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// A numbered check box that opens and closes a commander dialog.
int PtAgentCommanderBtnProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// Create param: const UiMsgPartyMinion * (party index, the team agent slot).
int PtTeamAgentEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: const UiMsgPartyHero *.
int PtHeroEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: const UiMsgPartyHenchman *.
int PtHenchmanEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: the party id as a value; style 0x8000 makes it an incoming
// invitation.
int PtPartyEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Create param: const UiMsgPartyPlayer *.
int PtPlayerEntryProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr uint32_t PT_PARTY_ENTRY_STYLE_INCOMING = 0x8000;
