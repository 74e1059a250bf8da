// Run-length codec of shadow images.

#include "engine/terrain/trncodecshadow.h"

#include "base/rtl/error.h"
#include "engine/terrain/trnbitstore.h"

namespace {

constexpr unsigned RUN_MORE = 255;
constexpr unsigned RUN_STEP = 254;

struct Output {
    uint8_t * out;
    unsigned  limit;
    unsigned  count;

    void Put (unsigned byte) {
        if (count < limit)
            out[count++] = (uint8_t) byte;
    }
};

void PutRun (Output * output, unsigned length) {
    if (!length) {
        output->Put(0);
        return;
    }
    for (unsigned i = 0; i < (length - 1) / RUN_STEP; ++i)
        output->Put(RUN_MORE);
    output->Put(length % RUN_STEP ? length % RUN_STEP : RUN_STEP);
}

void WriteRun (TrnBitWriter * writer, unsigned length, bool set) {
    while (length) {
        unsigned bits = length < 24 ? length : 24;
        TrnBitWriterWrite(writer, bits, set ? (1u << bits) - 1 : 0);
        length -= bits;
    }
}

} // namespace

void TrnShadowEncode (const uint8_t * image, unsigned widthBits, unsigned stride, unsigned rows, unsigned limit,
                      uint8_t * out, unsigned * bytes) {
    ASSERT(image && (out || !limit) && bytes);
    Output output = { out, limit, 0 };
    for (unsigned row = 0; row < rows; ++row) {
        TrnBitReader reader;
        TrnBitReaderInit(&reader, image + row * stride, (widthBits + 7) / 8);
        uint32_t value = 0;
        unsigned run   = 0;
        for (unsigned x = 0; x < widthBits; ++x) {
            uint32_t bit = TrnBitReaderRead(&reader, 1);
            if (bit != value) {
                PutRun(&output, run);
                value = bit;
                run   = 0;
            }
            ++run;
        }
        PutRun(&output, run);
    }
    *bytes = output.count;
}

bool TrnShadowDecodeRows (unsigned bytes, const uint8_t * encoded, uint8_t * out, unsigned widthBits,
                          unsigned stride, unsigned rows) {
    ASSERT((encoded || !bytes) && out);
    const uint8_t * cursor = encoded;
    const uint8_t * end    = encoded + bytes;
    for (unsigned row = 0; row < rows; ++row) {
        TrnBitWriter writer;
        TrnBitWriterInit(&writer, out + row * stride, (widthBits + 7) / 8);
        bool     set     = false;
        unsigned written = 0;
        while (written < widthBits) {
            if (cursor == end)
                return false;
            unsigned byte   = *cursor++;
            unsigned length = byte == RUN_MORE ? RUN_STEP : byte;
            WriteRun(&writer, length, set);
            written += length;
            if (byte != RUN_MORE)
                set = !set;
        }
        if (written != widthBits)
            return false;
        TrnBitWriterFlush(&writer);
    }
    return true;
}
