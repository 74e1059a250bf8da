// Sequences merged from a model and the animation files it names.

#include "engine/model/mdldecomp.h"

#include "base/rtl/log.h"
#include "engine/model/mdldecompio.h"

#include <algorithm>
#include <vector>

namespace {

constexpr unsigned SEQ_ID         = 1;
constexpr unsigned SEQ_FIRST      = 13;
constexpr unsigned SEQ_END        = 14;
constexpr unsigned MAX_SEQUENCES  = 65535;
constexpr unsigned MAX_EVENT_BYTE = 255;

struct Entry {
    unsigned        source;
    uint32_t        id;
    const uint8_t * record;
};

} // namespace

bool ModelMergeSequences (const ModelSeqSource sources[], unsigned sourceCount, TArray<uint8_t> * seqs,
                          TArray<uint8_t> * eventTimes, TArray<uint8_t> * eventKinds) {
    if (sourceCount > DECOMP_MAX_SOURCES)
        return false;
    std::vector<Entry> entries;
    for (unsigned s = 0; s < sourceCount; ++s)
        for (unsigned i = 0; i < sources[s].seqCount; ++i) {
            const uint8_t * record = sources[s].seqs + (size_t) i * DECOMP_SEQ_BYTES;
            if (record[SEQ_FIRST] > record[SEQ_END] || record[SEQ_END] > sources[s].eventCount)
                return false;
            entries.push_back({ s, DecompReadU32(record + SEQ_ID), record });
        }
    std::stable_sort(entries.begin(), entries.end(), [] (const Entry & a, const Entry & b) {
        return a.id != b.id ? a.id < b.id : a.source < b.source;
    });
    std::vector<Entry> kept;
    for (const Entry & e : entries)
        if (kept.empty() || kept.back().id != e.id || kept.back().source == e.source)
            kept.push_back(e);
    if (kept.size() > MAX_SEQUENCES) {
        LogPrintf(LOG_ERROR, "skeleton exceeds maximum sequences after combination");
        return false;
    }
    unsigned events = 0;
    for (const Entry & e : kept) {
        const ModelSeqSource & src   = sources[e.source];
        const unsigned         first = e.record[SEQ_FIRST], end = e.record[SEQ_END];
        if (events + (end - first) > MAX_EVENT_BYTE)
            return false;
        uint8_t record[DECOMP_SEQ_BYTES];
        std::copy(e.record, e.record + DECOMP_SEQ_BYTES, record);
        record[0]         = (uint8_t) e.source;
        record[SEQ_FIRST] = (uint8_t) events;
        record[SEQ_END]   = (uint8_t) (events + (end - first));
        DecompAppend(seqs, record, DECOMP_SEQ_BYTES);
        DecompAppend(eventTimes, src.eventTimes + (size_t) first * 4, (size_t) (end - first) * 4);
        DecompAppend(eventKinds, src.eventKinds + first, end - first);
        events += end - first;
    }
    return true;
}
