#pragma once
// The loading screen: the game frame's child 0 while a map loads. Stand-in
// until it is built: an empty frame that records its creation and the
// map-ready message in the stand-in call log.

#include "engine/frame/frame.h"

enum : unsigned {
    LOADING_MSG_MAP_READY = FRAME_MSG_EX,  // the map is loaded: fade out
};

// Create parameter: three words, the travel start's map id, same-map flag
// and download track value.
int LoadingFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
