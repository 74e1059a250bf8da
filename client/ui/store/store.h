#pragma once
// The in-game store: the game frame's child while the player shops. Stand-in
// until the store is built: a frame with a close button that closes on the
// button or Escape and tells the game frame.

#include <cstdint>

#include "engine/frame/frame.h"

enum : FrameChildCode {
    STORE_CHILD_CLOSE = 0,
};

constexpr unsigned STORE_NOTIFY_CLOSED = FRAME_NOTIFY_EX;

// Create parameter: three words, the first passed to the store's open
// request, the second the store flags. It owns the store's cart and answers
// StoreMsgGetContext.
int StoreFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Disables the store, fades it out (destroyed when the fade ends) and
// notifies the parent once.
void StoreFrameClose (FrameId frameId);
