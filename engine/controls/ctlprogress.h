#pragma once
// The progress bar: a value between 0 and a maximum shown as a filled bar,
// horizontal or (in a frame taller than wide) vertical, with an optional
// coded caption or an automatic percentage or fraction. It can run the
// value towards 0 or the maximum at a rate and tell its parent when it gets
// there. Subclasses restyle it through draw element 1 (the filled part) and
// messages 77 and 78. It is transparent to the mouse.

#include "engine/controls/ctllocal.h"

// Create parameter: none.
int CtlProgressProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : uint32_t {
    CTL_PROGRESS_STYLE_PERCENT         = 0x2000,  // "37%"; wins over the fraction
    CTL_PROGRESS_STYLE_FRACTION        = 0x4000,  // "37 / 100"
    CTL_PROGRESS_AUTO_TEXT_STYLE_MASK  = 0x6000,
};

constexpr uint32_t CTL_PROGRESS_ELEMENT_BAR = 1;

enum : unsigned {
    CTL_PROGRESS_MSG_GET_CURRENT = FRAME_MSG_EX,      // reply: uint32_t
    CTL_PROGRESS_MSG_GET_MAX     = FRAME_MSG_EX + 1,  // reply: uint32_t
    CTL_PROGRESS_MSG_SET_CURRENT = FRAME_MSG_EX + 2,  // value
    CTL_PROGRESS_MSG_SET_RATE    = FRAME_MSG_EX + 3,  // const float * increments per second, 0 stops
    CTL_PROGRESS_MSG_SET_MAX     = FRAME_MSG_EX + 4,  // value
    CTL_PROGRESS_MSG_SET_PERCENT = FRAME_MSG_EX + 5,  // value: percent of max
    CTL_PROGRESS_MSG_SET_CAPTION = FRAME_MSG_EX + 6,  // coded text or null; not with the automatic styles
    CTL_PROGRESS_MSG_DRAW_TEXT   = FRAME_MSG_EX + 7,  // FrameMsgText (FrameSendTextMsg): the text hook
    CTL_PROGRESS_MSG_DRAW        = FRAME_MSG_EX + 8,  // const CtlProgressDrawMsg *: the bar and text hook
    CTL_PROGRESS_MSG_INVALIDATE  = FRAME_MSG_EX + 9,  // value: change bits below
};

// Change bits of CTL_PROGRESS_MSG_INVALIDATE.
enum : uint32_t {
    CTL_PROGRESS_CHANGED_CURRENT = 0x1,
    CTL_PROGRESS_CHANGED_MAX     = 0x2,
    CTL_PROGRESS_CHANGED_TEXT    = 0x4,
};

// Notified when a running value reaches 0 or the maximum and stops.
constexpr unsigned CTL_PROGRESS_NOTIFY_DONE = FRAME_NOTIFY_EX;

struct CtlProgressDrawMsg {
    uint32_t        layerMask;
    MathRect        frameRect;
    MathRect        clientRect;
    uint32_t        current;
    uint32_t        max;
    const wchar_t * text;  // null for none
};

uint32_t CtlProgressGetMax (FrameId frameId);
void     CtlProgressSetRate (FrameId frameId, float incrementsPerSecond);

// For subclasses that draw vertical bars: a vertical rect is drawn turned a
// quarter ({x0, y0, x1, y1} to {y0, -x1, y1, -x0}) and its models turned back.
bool CtlProgressRectIsVertical (const MathRect & rect);
void CtlProgressRotateRect (MathRect * rect);
void CtlProgressRotateModels (unsigned count, const HGrModel models[]);
