#pragma once
// The attribute tooltip: the attribute's name over its description.

#include <cstdint>

#include "base/rtl/error.h"
#include "engine/frame/frame.h"

// The create record, copied by FrameSetTooltip.
struct GmTipCharAttribParam {
    uint32_t agent;
    uint32_t attribute;  // below CHAR_ATTRIBS
};
STATIC_ASSERT(sizeof(GmTipCharAttribParam) == 8);

enum : FrameChildCode {
    GM_TIP_CHAR_ATTRIB_CHILD_NAME        = 0,
    GM_TIP_CHAR_ATTRIB_CHILD_DESCRIPTION = 1,
};

int GmTipCharAttribProc (const FrameMsgHdr & hdr, void * msg, void * reply);
