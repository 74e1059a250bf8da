#pragma once
// The base procedures of the engine controls. A control passes what it does
// not handle to CtlDefProc, which gives it Tab navigation inside its dialog
// and the focus on a left click; a frame that acts as a dialog pushes
// CtlDefDlgProc, which hands the focus to its first focusable control and
// passes its enabled state down to its children.

#include "engine/frame/frame.h"

// A control with this style takes the focus by Tab and by a left click.
constexpr uint32_t FRAME_STYLE_TAB_STOP = FRAME_STYLE_CLICK_FOCUS;

int CtlDefProc (const FrameMsgHdr & hdr, void * msg, void * reply);
int CtlDefDlgProc (const FrameMsgHdr & hdr, void * msg, void * reply);
