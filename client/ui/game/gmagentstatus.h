#pragma once
// The agent status bar: the shown agent's name on a plain band, as high as
// its name; a party row greys it for an absent member, highlights it when
// selected, and selects the member when the bar is clicked.

#include "engine/frame/frame.h"

enum : unsigned {
    GM_AGENT_STATUS_MSG_SET_AGENT    = 70,  // const uint32_t *: the agent, 0 for none
    GM_AGENT_STATUS_MSG_SET_PRESENT  = 71,  // const uint32_t *: 0 greys the member as absent
    GM_AGENT_STATUS_MSG_SET_PLAYER   = 72,  // const uint32_t *: that player's character
    GM_AGENT_STATUS_MSG_SET_SELECTED = 73,  // const uint32_t *: the selected highlight on or off
};

// A left click; value 1 (select).
constexpr unsigned GM_AGENT_STATUS_NOTIFY_CLICKED = FRAME_NOTIFY_EX;

constexpr FrameChildCode GM_AGENT_STATUS_CHILD_NAME = 0;

int GmAgentStatusProc (const FrameMsgHdr & hdr, void * msg, void * reply);
