#pragma once
// The slider: an integer value in [min, max] chosen with a thumb on a track,
// by dragging the thumb, pressing on the track (the thumb pages towards the
// pointer with auto-repeat) or the arrow keys. The thumb moves by its
// model's world transform, without a repaint, and always sits on a value.

#include "engine/controls/ctllocal.h"

// Create parameter: a CtlSliderRange, or null.
int CtlSliderProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr uint32_t CTL_SLIDER_STYLE_VERTICAL = 0x2000;  // the minimum at the bottom

enum : uint32_t {
    CTL_SLIDER_ELEMENT_TRACK = 1,
    CTL_SLIDER_ELEMENT_THUMB = 2,
};

enum : unsigned {
    CTL_SLIDER_MSG_SET_RANGE     = FRAME_MSG_EX,      // const CtlSliderRange *
    CTL_SLIDER_MSG_SET_VALUE     = FRAME_MSG_EX + 1,  // value (int32_t) in the range; no notification
    CTL_SLIDER_MSG_GET_VALUE     = FRAME_MSG_EX + 2,  // int32_t *, receives it
    CTL_SLIDER_MSG_QUERY_METRICS = FRAME_MSG_EX + 3,  // CtlSliderMetrics *, filled in
};

enum : unsigned {
    CTL_SLIDER_NOTIFY_PRESSED  = FRAME_NOTIFY_EX,      // the left button went down on it
    CTL_SLIDER_NOTIFY_CHANGED  = FRAME_NOTIFY_EX + 1,  // value: the new value, by a user action
    CTL_SLIDER_NOTIFY_RELEASED = FRAME_NOTIFY_EX + 2,  // value: the final value
};

struct CtlSliderRange {
    int32_t min;
    int32_t max;
};

struct CtlSliderMetrics {
    float trackThickness;
    float thumbHeight;
    float thumbWidth;
};
