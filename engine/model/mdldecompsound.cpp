// The sound events of compressed skeletons, bound to their final sequences.

#include "engine/model/mdldecomp.h"

#include "base/rtl/log.h"
#include "engine/model/mdldecompio.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t AMBIENT_SEQUENCE_ID  = 0xD3BDF2C9;
constexpr uint32_t AMBIENT_KEY          = 0x10000;
constexpr uint32_t WIDE_VARIANT_FLAG    = 0x10000;
constexpr unsigned NARROW_EVENT_BYTES   = 20;
constexpr unsigned WIDE_EVENT_BYTES     = 21;
constexpr unsigned SOUND_RECORD_BYTES   = 12;
constexpr unsigned EXPANDED_EVENT_BYTES = 18;

struct Event {
    uint32_t key;
    int32_t  time;
    uint8_t  body[EXPANDED_EVENT_BYTES];  // time, name index, value, position
};

} // namespace

bool ModelExpandSoundEvents (const wchar_t name[], const uint32_t seqIds[], unsigned seqCount, const uint8_t ** in,
                             const uint8_t * end, TArray<uint8_t> * out, uint32_t * kept, uint32_t * records) {
    const uint8_t * p = *in;
    if (end - p < 8)
        return false;
    const uint32_t word        = DecompReadU32(p);
    const uint32_t recordCount = DecompReadU32(p + 4);
    const unsigned eventCount  = word & 0xFFFF;
    const bool     wide        = (word & WIDE_VARIANT_FLAG) != 0;
    const unsigned eventBytes  = wide ? WIDE_EVENT_BYTES : NARROW_EVENT_BYTES;
    p += 8;
    if ((uint64_t) (end - p) < (uint64_t) eventCount * eventBytes + (uint64_t) recordCount * SOUND_RECORD_BYTES)
        return false;

    std::vector<Event> events;
    events.reserve(eventCount);
    for (unsigned e = 0; e < eventCount; ++e, p += eventBytes) {
        const uint32_t seqId   = DecompReadU32(p + 4);
        const uint32_t variant = wide ? (uint32_t) (p[8] | p[9] << 8) : p[8];
        const uint8_t * rest   = p + (wide ? 10 : 9);  // name index, value, position
        Event          ev;
        ev.time = (int32_t) DecompReadU32(p);
        if (seqId == AMBIENT_SEQUENCE_ID) {
            ev.key  = AMBIENT_KEY;
            ev.time = 0;
        }
        else {
            const uint32_t * first = std::lower_bound(seqIds, seqIds + seqCount, seqId);
            const size_t     key   = (size_t) (first - seqIds) + variant;
            if (key >= seqCount || seqIds[key] != seqId) {
                LogPrintf(LOG_ERROR, "Model (%S): Sound effect missing sequence %u:%u", name, seqId, variant);
                continue;
            }
            ev.key = (uint32_t) key;
        }
        DecompPutU32(ev.body, (uint32_t) ev.time);
        DecompPutU32(ev.body + 4, rest[0]);
        memcpy(ev.body + 8, rest + 1, 10);
        events.push_back(ev);
    }
    std::stable_sort(events.begin(), events.end(), [] (const Event & a, const Event & b) {
        return a.key != b.key ? a.key < b.key : a.time < b.time;
    });
    for (const Event & ev : events)
        DecompAppendU32(out, ev.key);
    for (const Event & ev : events)
        DecompAppend(out, ev.body, sizeof(ev.body));
    DecompAppend(out, p, (size_t) recordCount * SOUND_RECORD_BYTES);
    *in      = p + recordCount * SOUND_RECORD_BYTES;
    *kept    = (uint32_t) events.size();
    *records = recordCount;
    return true;
}
