#pragma once
// The 3-D doll control: shows a character built from a packed appearance in
// its frame. Stand-in until the character windows are built: it keeps what
// it is told and draws the stand-in composite.

#include <cstdint>

#include "engine/frame/frame.h"

enum : unsigned {
    GM_DOLL_MSG_SET_APPEARANCE = 71,  // const uint32_t *: the packed appearance
    GM_DOLL_MSG_SET_VALUE      = 73,  // int, as the message value
    GM_DOLL_MSG_SET_CAMERA     = 77,  // const GmDollCamera *
    GM_DOLL_MSG_SET_FADE       = 78,  // const float *
    GM_DOLL_MSG_SET_VIEW       = 82,  // const GmDollView *
    GM_DOLL_MSG_GET_STATE      = 0x7fffffff,  // reply: GmDollState *
};

struct GmDollCamera {
    uint32_t reserved[2];  // 0
    uint32_t view;
};

struct GmDollView {
    uint32_t view;
    uint32_t flag;
};

// What the doll was told last; all 0 before.
struct GmDollState {
    uint32_t appearance;
    int      value;
    uint32_t view;
    float    fade;
};

int GmDollProc (const FrameMsgHdr & hdr, void * msg, void * reply);

GmDollState GmDollGetState (FrameId frameId);
