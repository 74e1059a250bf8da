#pragma once
// The steps by which the frame system's start-up, shut-down and per-step
// drive reach the frame core. Only the drive and tests call them.

#include "engine/frame/frame.h"

// The frame record without parent, classes or announcement: id 1 in a fresh
// run. Only one root exists at a time.
FrameId FrameRootCreate ();
// Destroys the root and every frame under it; the last frame to go sends
// FRAME_MSG_CLASS_SHUTDOWN to every procedure ever used. Nothing without a root.
void    FrameRootDestroy ();

// Ids of frames destroyed since the last call become free, in the order they
// died, so the last one is reused first.
void    FrameReleasePendingIds ();

// Advances every frame timer by the raw elapsed seconds of a render step and
// fires those that reached their period.
void    FrameTimerPass (float seconds);

// What the frame system holds, for checks that a shut-down left nothing: the
// frames alive, the timers set and the fonts made.
unsigned FrameGetLiveCount ();
unsigned FrameTimerGetCount ();
unsigned FrameFontGetMadeCount ();

// FrameBroadcastMsg without the id check, for the frame system's own
// messages 60-69.
void    FrameBroadcastSystemMsg (unsigned msgId, void * msg, void * reply);
