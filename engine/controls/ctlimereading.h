#pragma once
// The input method's reading window, a child of the edit box that shows up
// to 20 reading strings in a row or a column, one of them highlighted.

#include "engine/controls/ctllocal.h"

// Create parameter: none.
int CtlImeReadingProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    CTL_IMEREADING_MSG_SET       = FRAME_MSG_EX,      // const FrameImeReadingMsg *
    CTL_IMEREADING_MSG_DRAW_TEXT = FRAME_MSG_EX + 1,  // FrameMsgText, to the window itself
};

// The words of a reading message's header.
enum : unsigned {
    CTL_IMEREADING_WORD_HORIZONTAL,
    CTL_IMEREADING_WORD_COUNT,
    CTL_IMEREADING_WORD_SELECTED,
    CTL_IMEREADING_WORD_STRING_BYTES,  // the bytes of the strings behind the header
};

enum : uint32_t {
    CTL_IMEREADING_ELEMENT_BACKGROUND = 0,
    CTL_IMEREADING_ELEMENT_SELECTED   = 1,
};

constexpr unsigned CTL_IMEREADING_MAX = 20;
