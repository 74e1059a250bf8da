#pragma once
// The preload cache behind ModelPreload (modelinst.h): game code asks early
// for models it will show soon; each asked file's expanded stream is read in
// the background and an instance made from it once read, so that the model's
// shared data stays cached. At most MODEL_PRELOAD_KEEP finished preloads stay,
// the least recently asked dropped first; pending ones are never dropped.
// Everything runs on the thread that creates models.

#include "base/rtl/file.h"

constexpr unsigned MODEL_PRELOAD_KEEP = 32;

// Once a frame (ModelAdvanceTime): polls the pending reads, drops old entries.
void     ModelPreloadUpdate ();
// Destroys every entry (ModelShutdown).
void     ModelPreloadShutdown ();
unsigned ModelPreloadCount ();

// Whether an entry's read is complete: FileIsReady unless a test wraps it.
using FModelPreloadReady = bool (*)(HFile file);
void ModelPreloadSetReadyCheck (FModelPreloadReady check);
