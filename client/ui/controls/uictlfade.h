#pragma once
// Controls that fade with the mouse: the shy text, which fades out while the
// mouse is over its watched area (its parent unless told otherwise), and the
// fading panel, translucent until the mouse is over it or its children.

#include "engine/frame/frame.h"

enum : unsigned {
    UI_TEXTSHY_MSG_SET_WATCHED = FRAME_MSG_EX + 8,  // value: the frame watched, or UI_TEXTSHY_PARENT
};

constexpr FrameId UI_TEXTSHY_PARENT = (FrameId) -1;

// Base CtlTextProc; create param: the coded text.
int UiCtlTextShyProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// A CtlInstance window; its children are laid out by the template.
int UiCtlFadePanelProc (const FrameMsgHdr & hdr, void * msg, void * reply);
