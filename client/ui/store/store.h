#pragma once
// The in-game store: the game frame's child while the player shops. It owns
// the store's cart, its page state machine and a 3D backdrop, and shows its
// pages from one table as the state changes.

#include <cstdint>

#include "engine/frame/frame.h"

constexpr unsigned STORE_NOTIFY_CLOSED = FRAME_NOTIFY_EX;

// Create parameter: three words {open argument (passed to the store's open
// request), store flags (StoreCartSetStoreFlags), promotion flag (1: the
// promotion page once the catalogue arrived)}.
int StoreFrameProc (const FrameMsgHdr & hdr, void * msg, void * reply);
// Disables the store, fades it out (destroyed when the fade ends) and
// notifies the parent once.
void StoreFrameClose (FrameId frameId);
