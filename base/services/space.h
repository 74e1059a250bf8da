#pragma once
// Scratch buffers: short-lived buffers for per-frame work. Returned buffers
// of up to 64 KB are kept for reuse, and a request of up to 64 KB is served
// from the largest kept buffer, so a small request may get a large buffer.
// Any thread may call these.

// At least bytes (> 0) bytes, cleared when zero is set.
void * SpaceAlloc (unsigned bytes, bool zero);
// buffer must come from SpaceAlloc.
void   SpaceFree (void * buffer);
