#pragma once
// The agent status bar: the shown agent's name on a plain band.

#include "engine/frame/frame.h"

enum : unsigned {
    GM_AGENT_STATUS_MSG_SET_AGENT = 70,  // const uint32_t *: the agent, 0 for none
};

constexpr FrameChildCode GM_AGENT_STATUS_CHILD_NAME = 0;

int GmAgentStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply);
