// Performance counters: running totals that are snapshotted at every end of
// frame. The window of snapshots covers at least the last second once enough
// frames exist; queries compare snapshots of it.

#include "engine/gr/grlocal.h"
#include "base/rtl/time.h"

namespace {

struct Snapshot {
    unsigned counter[GR_COUNTERS];
    unsigned timeMs;
};

unsigned s_counters[GR_COUNTERS];

// A ring of snapshots, oldest first. Its storage only grows, so steady frames
// allocate nothing.
class CFrameWindow {
public:
    CFrameWindow () { Append(Snapshot{}); }

    unsigned         Count () const { return m_count; }
    const Snapshot & At (unsigned index) const { return m_ring[(m_first + index) % m_ring.Count()]; }
    const Snapshot & Head () const { return At(0); }
    const Snapshot & Tail () const { return At(m_count - 1); }

    void Append (const Snapshot & snapshot) {
        if (m_count == m_ring.Count())
            Grow();
        m_ring[(m_first + m_count++) % m_ring.Count()] = snapshot;
    }
    void DropOldest () {
        ASSERT(m_count > 1);
        m_first = (m_first + 1) % m_ring.Count();
        --m_count;
    }

private:
    void Grow () {
        unsigned oldSize = m_ring.Count();
        m_ring.SetCount(oldSize ? 2 * oldSize : 64);
        // Called when full: the wrapped part moves behind the rest.
        for (unsigned i = 0; i < m_first; ++i)
            m_ring[oldSize + i] = m_ring[i];
    }

    TArray<Snapshot> m_ring;
    unsigned         m_first = 0;
    unsigned         m_count = 0;
};

CFrameWindow & Window () {
    static CFrameWindow s_window;
    return s_window;
}

} // namespace

void GrPerfAdd (unsigned counter, unsigned amount) {
    ASSERT(counter < GR_COUNTERS);
    s_counters[counter] += amount;
}

void GrPerfAddCounter (unsigned counter, unsigned amount) {
    ASSERT((counter == GR_COUNTER_DRAW_CALLS) || (counter == GR_COUNTER_MATERIALS) || (counter == GR_COUNTER_MATERIAL_PASSES) || (counter == GR_COUNTER_VERTICES_HARDWARE_TRANSFORM) || (counter == GR_COUNTER_VERTICES_SOFTWARE_TRANSFORM) || (counter == GR_COUNTER_VIDMEM_RESOURCES) || (counter == GR_COUNTER_VIDMEM_TOTAL));
    s_counters[counter] += amount;
}

unsigned GrPerfGetCounter (unsigned counter, unsigned period) {
    ASSERT(counter < GR_COUNTERS);
    ASSERT(period < GR_PERIODS);
    const CFrameWindow & window = Window();
    const Snapshot &     newest = window.Tail();
    const Snapshot &     oldest = window.Head();
    switch (period) {
        case GR_PERIOD_AVERAGE: {
            // Before the first end of frame no frame lies in the window.
            unsigned frames = newest.counter[GR_COUNTER_FRAMES] - oldest.counter[GR_COUNTER_FRAMES];
            if (!frames)
                return 0;
            unsigned delta = newest.counter[counter] - oldest.counter[counter];
            return (unsigned) (((uint64_t) delta + frames / 2) / frames);
        }
        case GR_PERIOD_CURRENT:
            return s_counters[counter] - newest.counter[counter];
        case GR_PERIOD_LAST_FRAME:
            if (window.Count() < 2)
                return 0;
            return newest.counter[counter] - window.At(window.Count() - 2).counter[counter];
        case GR_PERIOD_WINDOW:
            return newest.counter[counter] - oldest.counter[counter];
        case GR_PERIOD_TOTAL:
            return newest.counter[counter];
        default:
            ASSERT_SWITCH(period);
    }
}

void GrPerfEndFrame () {
    CFrameWindow & window = Window();
    unsigned *     counter = s_counters;
    ++counter[GR_COUNTER_FRAMES];
    ASSERT(counter[GR_COUNTER_FRAMES] == window.Tail().counter[GR_COUNTER_FRAMES] + 1);
    Snapshot snapshot;
    MemCopy(snapshot.counter, s_counters, sizeof(snapshot.counter));
    snapshot.timeMs = TimeGetMs();
    window.Append(snapshot);
    while (snapshot.timeMs - window.At(1).timeMs >= 1000)
        window.DropOldest();
}
