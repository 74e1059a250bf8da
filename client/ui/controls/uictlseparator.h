#pragma once
// The separator: a thin line between groups of controls, transparent to the
// mouse. Its thickness is one pixel, or a 12-pixel groove with
// UI_SEPARATOR_STYLE_GROOVE.

#include "engine/frame/frame.h"

enum : uint32_t {
    UI_SEPARATOR_STYLE_LIGHT    = 0x1000,  // the light line art
    UI_SEPARATOR_STYLE_GROOVE   = 0x2000,
    UI_SEPARATOR_STYLE_VERTICAL = 0x4000,
};

int UiCtlSeparatorProc (const FrameMsgHdr & hdr, void * msg, void * reply);
