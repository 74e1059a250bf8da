#pragma once
// One stat of the own character beside its label, kept current as the
// server changes it.

#include "engine/frame/frame.h"

#include <cstdint>

// The create param, as the pointer's value: one of these stats.
enum : uint32_t {
    GM_CHAR_STAT_LEVEL        = 9,
    GM_CHAR_STAT_SKILL_POINTS = 13,  // available
};

enum : FrameChildCode {
    GM_CHAR_STAT_CHILD_LABEL = 0,
    GM_CHAR_STAT_CHILD_VALUE = 1,
};

int GmCharStatProc (const FrameMsgHdr & hdr, void * msg, void * reply);
