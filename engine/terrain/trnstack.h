#pragma once
// Four scratch work stacks of 16376 bytes that the terrain queries borrow,
// one per slot; the map's thread only.

constexpr unsigned TRN_STACK_SLOTS = 4;
constexpr unsigned TRN_STACK_BYTES = 16376;

void   TrnStackAlloc (unsigned index);  // the slot must be free
void * TrnStackGet (unsigned index);    // the slot must be in use
void   TrnStackFree (unsigned index);
