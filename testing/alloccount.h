#pragma once
// Counts the heap allocations of the whole executable: MemAlloc's blocks and
// those of new, which alloccount.cpp replaces. An executable that uses it adds
// alloccount.cpp to its sources.

#include <cstdint>

// Blocks allocated since start.
uint64_t AllocCount ();
