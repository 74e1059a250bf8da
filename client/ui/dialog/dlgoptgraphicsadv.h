#pragma once
// The advanced graphics panel: child 0 "Advanced" of the graphics page, the
// individual detail settings, the frame-rate limit, the full-screen gamma and
// the on/off settings, plus an auto-detect button. Every change is applied to
// the device, the map and the agent views at once and stored; the panel then
// notifies its parent with DLG_OPT_ADV_NOTIFY_APPLIED (value 0) so the page
// can refresh its own lists.

#include "engine/frame/frame.h"

constexpr FrameChildCode DLG_OPT_ADV_CHILD = 0;

enum : unsigned {
    // Sent by the graphics page after it applied a quality preset: the
    // controls show the current settings again.
    DLG_OPT_ADV_MSG_REFRESH = FRAME_MSG_EX,
};

enum : unsigned {
    DLG_OPT_ADV_NOTIFY_APPLIED = FRAME_NOTIFY_EX,
};

// Gamma slider positions 0 to DLG_OPT_ADV_GAMMA_MAX and the device's 16.16
// gamma metric (factor 0.5 to 3.5); a metric of 0 reads as factor 1.
constexpr int32_t DLG_OPT_ADV_GAMMA_MAX = 1000;
uint32_t DlgOptAdvGammaFromSlider (int32_t slider);
int32_t  DlgOptAdvSliderFromGamma (int32_t metric);

int DlgOptGraphicsAdvProc (const FrameMsgHdr & hdr, void * msg, void * reply);
