#pragma once
// The stat control: a name-and-value row, the name filling what the value
// box leaves. Children are transparent to the mouse.

#include "engine/frame/frame.h"

enum : FrameChildCode {
    UI_CTL_STAT_CHILD_NAME  = 0,
    UI_CTL_STAT_CHILD_VALUE = 1,
};

enum : unsigned {
    UI_CTL_STAT_MSG_SET_NAME   = FRAME_MSG_EX,      // const wchar_t * coded text, required
    UI_CTL_STAT_MSG_SET_TEXT   = FRAME_MSG_EX + 1,  // const wchar_t * coded text, required
    UI_CTL_STAT_MSG_SET_NUMBER = FRAME_MSG_EX + 2,  // value: int32_t, shown by sign with text id 4 or 5
};

// The smallest width the value box asks for.
constexpr float UI_CTL_STAT_VALUE_MIN_WIDTH = 23;

int UiCtlStatProc (const FrameMsgHdr & hdr, void * msg, void * reply);
