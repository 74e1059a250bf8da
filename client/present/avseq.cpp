// Sequence helpers and action points of the agent views.

#include "client/present/avseq.h"

#include <cmath>

#include "base/rtl/crc.h"
#include "base/rtl/error.h"
#include "base/rtl/random.h"

namespace {

// Open addressing over whole rows: twice the smallest power of two above the
// row count, linear probing, AV_SEQ_NONE keys empty.
constexpr unsigned AV_SEQ_HASH_SLOTS = 2 * std::bit_ceil(AV_SEQ_ROWS + 1);

struct AvSeqHash {
    AvSeqFallbackRow slots[AV_SEQ_HASH_SLOTS];
};

uint32_t AvSeqHashOf (uint32_t sequence) {
    return Hash32Compute(&sequence, sizeof(sequence));
}

AvSeqHash AvSeqFallbackTableInit () {
    AvSeqHash table;
    for (AvSeqFallbackRow & slot : table.slots)
        slot = { { AV_SEQ_NONE, AV_SEQ_NONE, AV_SEQ_NONE, AV_SEQ_NONE } };
    for (const AvSeqFallbackRow & row : g_avSeqFallbackRows) {
        unsigned slot = AvSeqHashOf(row.ids[0]) & (AV_SEQ_HASH_SLOTS - 1);
        while (table.slots[slot].ids[0] != AV_SEQ_NONE)
            slot = (slot + 1) & (AV_SEQ_HASH_SLOTS - 1);
        table.slots[slot] = row;
    }
    return table;
}

const AvSeqHash & AvSeqFallbacks () {
    static const AvSeqHash s_table = AvSeqFallbackTableInit();
    return s_table;
}

TArray<MathVec3> s_actionPoints;

} // namespace

int SeqChooseIndex (HModel model, uint32_t group, unsigned variant) {
    unsigned count, first;
    ModelFindSequences(model, group, &count, &first);
    if (!count)
        return -1;
    if (count == 1)
        return (int) first;
    const unsigned member = variant ? (variant - 1) % count : RandomNext() % count;
    return (int) (first + member);
}

float SeqLength (HModel model, int index) {
    if (index < 0)
        return 1;
    ModelSequenceData data;
    ModelQuerySequence(model, (unsigned) index, &data);
    return data.seconds;
}

float SeqEventTime (HModel model, int index, uint32_t eventKey) {
    if (index < 0)
        return INFINITY;
    unsigned              count;
    const ModelSeqEvent * events = ModelGetSequenceEvents(model, (unsigned) index, &count);
    for (unsigned i = 0; i < count; ++i) {
        if (events[i].kind == eventKey)
            return events[i].seconds;
    }
    return INFINITY;
}

uint32_t AvSeqGetFallback (uint32_t sequence, unsigned attempt) {
    ASSERT(attempt <= SEQ_FALLBACKS);
    if (!attempt)
        return sequence;
    const AvSeqHash & table = AvSeqFallbacks();
    for (unsigned slot = AvSeqHashOf(sequence) & (AV_SEQ_HASH_SLOTS - 1);;
         slot = (slot + 1) & (AV_SEQ_HASH_SLOTS - 1)) {
        const AvSeqFallbackRow & row = table.slots[slot];
        if (row.ids[0] == sequence)
            return row.ids[attempt];
        if (row.ids[0] == AV_SEQ_NONE)
            return AV_SEQ_NONE;
    }
}

// Letters pack into 23 codes: k, v and z share theirs with neighbours.
uint32_t AvSeqLetterVariant (uint32_t base, char ch) {
    ASSERT(ch >= 'a' && ch <= 'z');
    const uint32_t code = (uint32_t) (ch - 'a') - (ch >= 'k') - (ch >= 'v') - 4 * (ch == 'v') - (ch >= 'z') -
                          (ch == 'z');
    return 23 * base + code - 0x20000000u;
}

void AvSeqBuildFallbackTable () {
    constexpr unsigned LETTERS = sizeof(AV_SEQ_VARIANTS) - 1;
    TArray<uint32_t>   pairs;
    for (const AvSeqFallbackRow & row : g_avSeqFallbackRows) {
        if (row.ids[3] == AV_SEQ_NONE)
            continue;
        for (unsigned letter = 0; letter < LETTERS; ++letter) {
            pairs.Add(AvSeqLetterVariant(row.ids[0], AV_SEQ_VARIANTS[letter]));
            pairs.Add(row.ids[3]);
        }
    }
    ModelSetFallbackSequences(pairs.Count() / 2, (const uint32_t(*)[2]) pairs.Ptr());
}

void AvSeqNoOp () {}

bool AvGetActionPoints (HModel model, uint32_t key, unsigned count, MathVec3 points[]) {
    if (s_actionPoints.Count())
        ErrorAssert("!s_actionPoints.Count()", __FILE__, __LINE__);
    ModelGetAttachPoints(model, key, &s_actionPoints, nullptr);
    const bool found = s_actionPoints.Count() >= count && count;
    for (unsigned i = 0; i < count; ++i)
        points[i] = found ? s_actionPoints[i] : MathVec3{};
    s_actionPoints.SetCount(0);
    return found;
}

bool AvGetActionPoint (HModel model, uint32_t key, MathVec3 * point) {
    return AvGetActionPoints(model, key, 1, point);
}
