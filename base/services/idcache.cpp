#include "base/services/idcache.h"

#include "base/rtl/error.h"

namespace {

void SetSlotCount (IdCache * cache, unsigned minimum) {
    unsigned slots = 1;
    while (slots < minimum)
        slots <<= 1;
    cache->slots.SetCount(slots);
    cache->slots.ZeroRange(0, slots);
    cache->slotMask = slots - 1;
}

} // namespace

void IdCacheReserve (IdCache * cache, unsigned n) {
    if (cache->count)
        return;
    SetSlotCount(cache, 2 * n);
}

bool IdCacheAdd (IdCache * cache, uint32_t id) {
    ASSERT(cache->slots.Count());
    unsigned start = id & cache->slotMask;
    unsigned index = start;
    for (;;) {
        uint32_t & slot = cache->slots[index];
        if (!slot) {
            slot = id;
            return true;
        }
        if (slot == id)
            return false;
        index = (index + 1) & cache->slotMask;
        ASSERT(index != start);
    }
}

void IdCacheAddArray (IdCache * cache, unsigned n, const uint32_t ids[]) {
    if (((uint64_t) cache->count + n) * 3 < (uint64_t) cache->slots.Count() * 2) {
        for (unsigned i = 0; i < n; ++i)
            cache->count += IdCacheAdd(cache, ids[i]);
        return;
    }

    TArray<uint32_t> all(64);
    all.Reserve(cache->count + n);
    for (uint32_t id : cache->slots)
        if (id)
            all.Add(id);
    for (unsigned i = 0; i < n; ++i)
        all.Add(ids[i]);

    SetSlotCount(cache, 2 * all.Count());
    cache->count = 0;
    for (uint32_t id : all)
        cache->count += IdCacheAdd(cache, id);
}

bool IdCacheContains (const IdCache * cache, uint32_t id) {
    if (!cache->count)
        return false;
    unsigned start = id & cache->slotMask;
    unsigned index = start;
    do {
        uint32_t slot = cache->slots[index];
        if (slot == id)
            return true;
        if (!slot)
            return false;
        index = (index + 1) & cache->slotMask;
    } while (index != start);
    return false;
}

void IdCacheClear (IdCache * cache) {
    cache->count = 0;
    if (cache->slots.Count())
        cache->slots.ZeroRange(0, cache->slots.Count());
}
