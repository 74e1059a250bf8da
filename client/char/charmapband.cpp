// Explored-map band decoding. Every index is checked against the received
// bytes and the band's own bit count, so broken data only leaves cells clear.

#include "client/char/charmapband.h"

#include "base/rtl/error.h"

namespace {

// Packs bits from bit 0 upward; a word is stored only when full, so a band's
// partly filled last word stays clear.
struct CharMapBandWriter {
    uint32_t * words;
    uint64_t   bandBits;
    uint64_t   filled;
    uint32_t   word;
    unsigned   wordBits;

    void Emit (uint64_t count, bool explored) {
        if (count > bandBits - filled)
            count = bandBits - filled;
        while (count) {
            unsigned n = (unsigned) (count < 32 - wordBits ? count : 32 - wordBits);
            if (explored)
                word |= (n == 32 ? 0xFFFFFFFFu : ((1u << n) - 1)) << wordBits;
            wordBits += n;
            filled += n;
            count -= n;
            if (wordBits == 32) {
                words[(filled - 32) / 32] = word;
                word     = 0;
                wordBits = 0;
            }
        }
    }
};

} // namespace

void CharMapDecodeBands (uint32_t width, uint32_t height, const uint8_t data[], unsigned bytes, BitArray * bits) {
    ASSERT(!(width % 32));
    uint64_t words = (uint64_t) width * height / 32;
    ASSERT(words == bits->Count());
    if (!words)
        return;
    bits->ZeroRange(0, bits->Count());

    uint64_t bandBits = (uint64_t) CHAR_MAP_BAND_ROWS * width;
    unsigned bands    = height / CHAR_MAP_BAND_ROWS;
    unsigned pos      = 0;
    for (unsigned band = 0; band < bands && bytes - pos >= 2; ++band) {
        unsigned length = data[pos] | (unsigned) data[pos + 1] << 8;
        pos += 2;
        unsigned end = length < bytes - pos ? pos + length : bytes;

        CharMapBandWriter writer = { bits->Ptr() + band * bandBits / 32, bandBits, 0, 0, 0 };
        bool explored = false;
        bool first    = true;
        while (pos < end) {
            uint64_t run = 0;
            uint8_t  value;
            do {
                value = data[pos++];
                run += value;
            } while (value == 255 && pos < end);
            if (!first)
                ++run;
            first = false;
            writer.Emit(run, explored);
            explored = !explored;
        }
    }
}
