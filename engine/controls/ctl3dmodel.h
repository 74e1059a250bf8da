#pragma once
// The 3D model view: one animated model lit by one directional light and
// seen from an eye point, rendered into the frame's viewport during the
// frame system's render pass (the frame needs FRAME_STYLE_UNIT_POINTS to get
// FRAME_MSG_RENDER). A model and a light must be set before it renders.

#include "engine/controls/ctllocal.h"

int CtlModelViewProc (const FrameMsgHdr & hdr, void * msg, void * reply);

enum : unsigned {
    CTL_MODELVIEW_MSG_SET_EYE       = FRAME_MSG_EX,      // const MathVec3 *
    CTL_MODELVIEW_MSG_SET_LIGHT     = FRAME_MSG_EX + 1,  // const CtlModelViewLight *
    CTL_MODELVIEW_MSG_SET_MODEL     = FRAME_MSG_EX + 3,  // model file name
    CTL_MODELVIEW_MSG_PLAY_SEQUENCE = FRAME_MSG_EX + 4,  // const CtlModelViewSequence *
    CTL_MODELVIEW_MSG_SET_TARGET    = FRAME_MSG_EX + 5,  // const MathVec3 *
};

// Each colour fills a 4-byte slot.
struct CtlModelViewLight {
    uint8_t  secondColor[4];
    float    secondIntensity;
    MathVec3 direction;
    uint8_t  color[4];
    float    intensity;
};
static_assert(sizeof(CtlModelViewLight) == 28);

struct CtlModelViewSequence {
    unsigned flags;
    uint32_t sequenceId;
};

void CtlModelViewSetEye (FrameId frameId, const MathVec3 & eye);
void CtlModelViewSetTarget (FrameId frameId, const MathVec3 & target);
void CtlModelViewSetLight (FrameId frameId, const MathVec3 & direction, const uint8_t color[3], float intensity,
                           const uint8_t secondColor[3], float secondIntensity);
void CtlModelViewSetModel (FrameId frameId, const wchar_t fileName[]);
void CtlModelViewPlaySequence (FrameId frameId, uint32_t sequenceId, unsigned flags);
