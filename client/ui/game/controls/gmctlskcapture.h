#pragma once
// The skill capture animation: three textured quads over a skill image that
// turn and shrink apart while the whole fades in and out over three seconds;
// the frame then destroys itself. Transparent to the mouse; no create param.

#include "engine/frame/frame.h"

int GmCtlSkCaptureProc (const FrameMsgHdr & hdr, void * msg, void * reply);

constexpr float    GM_CTL_SKCAPTURE_SECONDS = 3;
constexpr unsigned GM_CTL_SKCAPTURE_QUADS   = 3;
// The content layer the quads are drawn on.
constexpr unsigned GM_CTL_SKCAPTURE_LAYER   = 4;
