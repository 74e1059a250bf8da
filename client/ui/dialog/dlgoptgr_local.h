#pragma once
// What the graphics page's files share.

#include "client/ui/dialog/dlgoptgr.h"

constexpr int DLG_OPT_GR_QUALITY_MAX = 3;

// Applies the preset of the quality slider's value (0 to 3) and stores each
// of its settings, then the terrain settings reach the map.
void DlgOptGrApplyQuality (int quality);
// The slider position the current settings come closest to.
int  DlgOptGrCurrentQuality ();

// The countdown dialog of a full-screen change. Create parameter: the coded
// message text, which it keeps a copy of; started by frame timer code 15
// (the seconds left) with period 0, it counts down once a second and answers
// DLG_MSG_NOTIFY_BTN4 (revert) when none are left.
int DlgOptGrTimeoutProc (const FrameMsgHdr & hdr, void * msg, void * reply);
constexpr uint32_t DLG_OPT_GR_TIMEOUT_SECONDS = 15;
