// The character summary blob of the character list. Older blobs are raised
// one version at a time to the current layout before the fields are read.

#include "client/char/chardata.h"

#include "base/rtl/error.h"

#include <cstring>

namespace {

constexpr unsigned CHARSUM_OFFSET_BITS    = 28;
constexpr unsigned CHARSUM_OFFSET_COUNT   = 32;
constexpr unsigned CHARSUM_OFFSET_ENTRIES = 37;  // after four reserved bytes
constexpr unsigned CHARSUM_V3_ENTRIES     = 33;  // version 3 had no reserved field
constexpr unsigned CHARSUM_MAX_BYTES      = CHARSUM_OFFSET_ENTRIES + 5 * CHAR_SUMMARY_ENTRIES;

unsigned CharSumLoad16 (const uint8_t * p) {
    return p[0] | (unsigned) p[1] << 8;
}

uint32_t CharSumLoad32 (const uint8_t * p) {
    return p[0] | (uint32_t) p[1] << 8 | (uint32_t) p[2] << 16 | (uint32_t) p[3] << 24;
}

void CharSumStore16 (uint8_t * p, unsigned v) {
    p[0] = (uint8_t) v;
    p[1] = (uint8_t) (v >> 8);
}

void CharSumStore32 (uint8_t * p, uint32_t v) {
    for (unsigned i = 0; i < 4; ++i)
        p[i] = (uint8_t) (v >> (8 * i));
}

// A blob being raised to the current version; never larger than a current one.
struct CharSumBlob {
    uint8_t  data[CHARSUM_MAX_BYTES];
    unsigned bytes;
};

bool CharSumStage3 (CharSumBlob * blob) {
    if (blob->bytes <= 36 || CharSumLoad16(blob->data) != 3)
        return false;
    unsigned count = blob->data[CHARSUM_OFFSET_COUNT];
    if (count > CHAR_SUMMARY_ENTRIES || blob->bytes < CHARSUM_V3_ENTRIES + 4 * count)
        return false;
    memmove(blob->data + CHARSUM_OFFSET_ENTRIES, blob->data + CHARSUM_V3_ENTRIES, 4 * count);
    memset(blob->data + CHARSUM_OFFSET_COUNT + 1, 0, 4);
    uint32_t bits       = CharSumLoad32(blob->data + CHARSUM_OFFSET_BITS);
    unsigned profession = (CharSumLoad32(blob->data + 8) >> 20) & 0xf;
    bits                = (bits & ~0x3fffu) | (profession == 7 || profession == 8 ? 2 : 1);
    CharSumStore32(blob->data + CHARSUM_OFFSET_BITS, bits);
    CharSumStore16(blob->data, 4);
    blob->bytes = CHARSUM_OFFSET_ENTRIES + 4 * count;
    return true;
}

// Versions 4 and 5 share the layout of four-byte entries.
bool CharSumCheckShortEntries (const CharSumBlob & blob, unsigned * count) {
    if (blob.bytes < CHARSUM_OFFSET_ENTRIES)
        return false;
    *count = blob.data[CHARSUM_OFFSET_COUNT];
    return *count <= CHAR_SUMMARY_ENTRIES && blob.bytes >= CHARSUM_OFFSET_ENTRIES + 4 * *count;
}

bool CharSumStage4 (CharSumBlob * blob) {
    unsigned count;
    if (!CharSumCheckShortEntries(*blob, &count))
        return false;
    CharSumStore32(blob->data + CHARSUM_OFFSET_BITS, CharSumLoad32(blob->data + CHARSUM_OFFSET_BITS) | 0x4000);
    CharSumStore16(blob->data, 5);
    blob->bytes = CHARSUM_OFFSET_ENTRIES + 4 * count;
    return true;
}

bool CharSumStage5 (CharSumBlob * blob) {
    unsigned count;
    if (!CharSumCheckShortEntries(*blob, &count))
        return false;
    // Widen from the last entry so that no entry is overwritten before it moves.
    for (unsigned i = count; i-- > 0;) {
        uint8_t * dest = blob->data + CHARSUM_OFFSET_ENTRIES + 5 * i;
        memmove(dest, blob->data + CHARSUM_OFFSET_ENTRIES + 4 * i, 4);
        dest[4] = 0;
    }
    CharSumStore16(blob->data, 6);
    blob->bytes = CHARSUM_OFFSET_ENTRIES + 5 * count;
    return true;
}

using CharSumStage = bool (*)(CharSumBlob *);
// Indexed by version; versions 0 to 2 cannot be converted.
constexpr CharSumStage s_stages[CHAR_SUMMARY_VERSION] = {
    nullptr, nullptr, nullptr, CharSumStage3, CharSumStage4, CharSumStage5,
};

} // namespace

bool CharSummaryDecode (unsigned bytes, const void * blob, CharSummary * summary, bool * converted) {
    ASSERT(summary && converted && (blob || !bytes));
    memset(summary, 0, sizeof(*summary));
    *converted = false;
    if (bytes < 2)
        return false;
    const uint8_t * source  = (const uint8_t *) blob;
    unsigned        version = CharSumLoad16(source);
    if (version > CHAR_SUMMARY_VERSION)
        return false;

    CharSumBlob work;
    work.bytes = bytes < CHARSUM_MAX_BYTES ? bytes : CHARSUM_MAX_BYTES;
    memcpy(work.data, source, work.bytes);
    bool raised = version < CHAR_SUMMARY_VERSION;
    for (; version < CHAR_SUMMARY_VERSION; ++version) {
        if (!s_stages[version] || !s_stages[version](&work))
            return false;
    }

    unsigned count = work.data[CHARSUM_OFFSET_COUNT];
    if (work.bytes < CHARSUM_OFFSET_ENTRIES || count > CHAR_SUMMARY_ENTRIES ||
        work.bytes < CHARSUM_OFFSET_ENTRIES + 5 * count)
        return false;
    *converted      = raised;
    uint32_t * word = summary->word;
    word[23]        = CharSumLoad16(work.data + 2);
    word[24]        = CharSumLoad32(work.data + 4);
    word[0]         = CharSumLoad32(work.data + 8);
    for (unsigned i = 0; i < 4; ++i)
        word[2 + i] = CharSumLoad32(work.data + 12 + 4 * i);
    uint32_t bits = CharSumLoad32(work.data + CHARSUM_OFFSET_BITS);
    word[1]       = bits & 0xf;
    word[22]      = (bits >> 4) & 0x1f;
    word[25]      = (bits >> 9) & 1;
    word[26]      = (bits >> 10) & 0xf;
    word[27]      = (bits >> 14) & 1;
    word[6]       = count;
    for (unsigned i = 0; i < count; ++i) {
        const uint8_t * entry = work.data + CHARSUM_OFFSET_ENTRIES + 5 * i;
        word[7 + i]           = CharSumLoad16(entry);
        word[12 + i]          = CharSumLoad16(entry + 2);
        word[17 + i]          = entry[4];
    }
    return true;
}

void CharSummaryEncode (const CharSummary & summary, TArray<uint8_t> * blob) {
    ASSERT(blob);
    const uint32_t * word  = summary.word;
    unsigned         count = word[6];
    ASSERT(count <= CHAR_SUMMARY_ENTRIES);
    uint8_t data[CHARSUM_MAX_BYTES] = {};
    CharSumStore16(data, CHAR_SUMMARY_VERSION);
    CharSumStore16(data + 2, word[23]);
    CharSumStore32(data + 4, word[24]);
    CharSumStore32(data + 8, word[0]);
    for (unsigned i = 0; i < 4; ++i)
        CharSumStore32(data + 12 + 4 * i, word[2 + i]);
    uint32_t bits = (word[1] & 0xf) | (word[22] & 0x1f) << 4 | (word[25] & 1) << 9 | (word[26] & 0xf) << 10 |
                    (word[27] & 1) << 14;
    CharSumStore32(data + CHARSUM_OFFSET_BITS, bits);
    data[CHARSUM_OFFSET_COUNT] = (uint8_t) count;
    for (unsigned i = 0; i < count; ++i) {
        uint8_t * entry = data + CHARSUM_OFFSET_ENTRIES + 5 * i;
        CharSumStore16(entry, word[7 + i]);
        CharSumStore16(entry + 2, word[12 + i]);
        entry[4] = (uint8_t) word[17 + i];
    }
    unsigned bytes = CHARSUM_OFFSET_ENTRIES + 5 * count;
    blob->SetCount(bytes);
    memcpy(blob->Ptr(), data, bytes);
}
