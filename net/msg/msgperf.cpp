// Traffic counters for the on-screen network statistics: a ring of eight
// running totals stamped with the time rounded down to 512 ms. Writers add
// with locked adds and take the lock only to start a new slot.

#include "net/msg/msglocal.h"

#include "base/os/oslock.h"
#include "base/rtl/error.h"
#include "base/rtl/mem.h"
#include "base/rtl/time.h"

#include <atomic>

namespace {

constexpr unsigned PERF_SLOTS       = 8;
constexpr unsigned PERF_TIME_MASK   = ~511u;
constexpr unsigned PERF_WINDOW_MS   = 4096;

struct PerfSlot {
    std::atomic<unsigned> time;
    std::atomic<unsigned> total;
};

struct PerfTable {
    std::atomic<unsigned> index;
    PerfSlot              slots[PERF_SLOTS];
};

PerfTable s_tables[2];
CCritSect s_perfLock;

} // namespace

void MsgPerfAddBytes (unsigned counter, unsigned bytes) {
    ASSERT(counter < arrsize(s_tables));
    PerfTable & table = s_tables[counter];
    unsigned    now   = TimeGetMs() & PERF_TIME_MASK;
    PerfSlot *  slot  = &table.slots[table.index.load()];
    if (slot->time.load() != now) {
        CLockGuard guard(s_perfLock);
        unsigned current = table.index.load();
        slot = &table.slots[current];
        if (slot->time.load() != now) {
            unsigned   next     = (current + 1) % PERF_SLOTS;
            PerfSlot * nextSlot = &table.slots[next];
            nextSlot->total.store(slot->total.load());
            nextSlot->time.store(now);
            table.index.store(next);
            slot = nextSlot;
        }
    }
    slot->total.fetch_add(bytes);
}

unsigned MsgPerfGetBytesPerSecond (unsigned counter) {
    ASSERT(counter < arrsize(s_tables));
    PerfTable & table = s_tables[counter];
    unsigned    now   = TimeGetMs() & PERF_TIME_MASK;
    CLockGuard  guard(s_perfLock);
    unsigned    current = table.index.load();
    for (unsigned step = 1; step <= PERF_SLOTS; ++step) {
        const PerfSlot & slot = table.slots[(current + step) % PERF_SLOTS];
        unsigned         time = slot.time.load();
        if (now - time > PERF_WINDOW_MS)
            continue;
        if (time == now)
            return 0;
        return (table.slots[current].total.load() - slot.total.load()) * 1000 / (now - time);
    }
    return 0;
}
