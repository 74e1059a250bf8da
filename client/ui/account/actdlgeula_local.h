#pragma once
// The licence agreement dialog's parts: its children and the line control
// that shows one laid-out line of the text.

#include "engine/frame/frame.h"

enum : FrameChildCode {
    EULA_CHILD_TITLE   = 0,
    EULA_CHILD_TEXT    = 1,  // a scroll view whose page lists the lines
    EULA_CHILD_ACCEPT  = 2,
    EULA_CHILD_DECLINE = 3,
};

// One laid-out line of the agreement: its characters and its box.
struct EulaLine {
    const wchar_t * text;
    unsigned        chars;
    MathRect        rect;
};

// Create parameter: const EulaLine *, whose text outlives the control.
int EulaLineProc (const FrameMsgHdr & hdr, void * msg, void * reply);
constexpr unsigned EULA_LINE_MSG_GET = FRAME_MSG_EX;  // reply: EulaLine
