#pragma once
// Shared by the image and image-list controls.

#include "engine/frame/frame.h"

// The press, hover and drag-end notifications of a picture control.
void CtlImageNotifyMouse (const FrameMsgHdr & hdr, void * msg);
