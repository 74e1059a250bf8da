#pragma once
// The posse roster: a row of dolls of the controlled character and its
// activated heroes, one of them selected (the controlled character at
// first). A click on another doll selects it and tells the parent.

#include "engine/frame/frame.h"

#include <cstdint>

enum : unsigned {
    GM_POSSE_MSG_GET_SELECTED = 70,  // uint32_t *: the selected agent, 0 for none
    GM_POSSE_MSG_SELECT       = 71,  // const uint32_t *: an agent of the roster
};

enum : unsigned {
    GM_POSSE_NOTIFY_SELECTED = 6,  // value: the agent newly selected
};

// Children: the dolls, then behind each its selection highlight.
constexpr unsigned       GM_POSSE_AGENTS          = 8;
constexpr FrameChildCode GM_POSSE_CHILD_DOLL      = 0;
constexpr FrameChildCode GM_POSSE_CHILD_HIGHLIGHT = 16;

int GmPosseRosterProc (const FrameMsgHdr & hdr, void * msg, void * reply);
