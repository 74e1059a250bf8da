#pragma once
// The agent doll of the heads-up windows: the doll control showing an
// agent, given by id, as the map shows it: its appearance in what it wears,
// dressed again whenever that changes. An agent without a known appearance
// shows none.

#include "engine/frame/frame.h"

#include <cstdint>

enum : unsigned {
    GM_AGENT_DOLL_MSG_SET_AGENT  = 84,  // const uint32_t *: the agent, 0 for none
    GM_AGENT_DOLL_MSG_SET_CAMERA = 88,  // const GmAgentDollCamera *
    GM_AGENT_DOLL_MSG_SET_TABARD = 89,  // the 28-byte tabard record the agent wears here (copied), null drops it
    GM_AGENT_DOLL_MSG_SET_VIEW   = 90,  // const GmAgentDollView *
};

struct GmAgentDollCamera {
    uint32_t reserved[2];
    uint32_t view;
};

struct GmAgentDollView {
    uint32_t preset;
    uint32_t flag;
};

int GmAgentDollProc (const FrameMsgHdr & hdr, void * msg, void * reply);

// The agent shown; 0 before any.
uint32_t GmAgentDollGetAgent (FrameId frameId);
