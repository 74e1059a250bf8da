#pragma once
// The animated selection frame: a textured ring around its frame whose
// texture runs around the ring, marking a selected item.

#include "engine/frame/frame.h"

// A thinner, slower ring.
constexpr uint32_t UI_ANIMSEL_STYLE_THIN = 0x1000;

int UiCtlAnimSelectionProc (const FrameMsgHdr & hdr, void * msg, void * reply);
