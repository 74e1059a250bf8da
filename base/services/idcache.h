#pragma once
// An open-addressed set of non-zero 32-bit ids (0 marks an empty slot). The
// slot count is a power of two; a bulk add keeps the load at or below two
// thirds. No lock: each set belongs to one thread.

#include <cstdint>

#include "base/rtl/array.h"

struct IdCache {
    unsigned         count = 0;     // ids stored
    unsigned         slotMask = 0;  // slot count - 1
    TArray<uint32_t> slots{64};
};

// Only on an empty set: the smallest power of two not below 2n slots, cleared.
void IdCacheReserve (IdCache * cache, unsigned n);
// True when the id was stored, false when present. Leaves the count to
// IdCacheAddArray, through which every add goes.
bool IdCacheAdd (IdCache * cache, uint32_t id);
void IdCacheAddArray (IdCache * cache, unsigned n, const uint32_t ids[]);
bool IdCacheContains (const IdCache * cache, uint32_t id);
void IdCacheClear (IdCache * cache);
