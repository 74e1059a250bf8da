#pragma once
// The agent name-and-profession text of the party rows: a player's
// character name over its professions, both in one colour.

#include "engine/frame/frame.h"

enum : unsigned {
    GM_AGENT_NAME_PROF_MSG_SET_COLOR  = 71,  // const Argb *
    GM_AGENT_NAME_PROF_MSG_SET_PLAYER = 74,  // const uint32_t *: the player, 0 for none
};

enum : FrameChildCode {
    GM_AGENT_NAME_PROF_CHILD_NAME       = 0,
    GM_AGENT_NAME_PROF_CHILD_PROFESSION = 1,
};

int GmAgentNameProfProc (const FrameMsgHdr & hdr, void * msg, void * reply);
