// Entry points: the stored form, the method choice and the corrupt-data report.

#include "base/compress/cmp.h"
#include "base/compress/cmplocal.h"
#include "base/rtl/log.h"

#include <cstring>

namespace {

bool CmpBuffersApart (const void * a, unsigned aBytes, const void * b, unsigned bBytes) {
    if (!aBytes || !bBytes)
        return true;
    auto aStart = uintptr_t(a);
    auto bStart = uintptr_t(b);
    return aStart + aBytes <= bStart || bStart + bBytes <= aStart;
}

} // namespace

void CmpCompress (
    void *       outputData,
    unsigned *   outputBytes,
    const void * sourceData,
    unsigned     sourceBytes,
    const void * oldSourceData,
    unsigned     oldSourceBytes,
    unsigned     flags
) {
    ASSERT(!flags);
    ASSERT(CmpBuffersApart(outputData, sourceBytes, sourceData, sourceBytes));
    ASSERT(CmpBuffersApart(outputData, sourceBytes, oldSourceData, oldSourceBytes));

    const auto source = (const uint8_t *)sourceData;
    const auto output = (uint8_t *)outputData;
    bool delta = oldSourceData
        && 2 * uint64_t(oldSourceBytes) >= sourceBytes
        && 2 * uint64_t(sourceBytes) >= oldSourceBytes;
    if (delta)
        ASSERT(oldSourceBytes);

    // A stream has to save 4 bytes and is at least 4 bytes long, so sources
    // below 8 bytes are always stored.
    unsigned length = sourceBytes;
    if (sourceBytes >= 8) {
        CmpBitWriter writer(output, sourceBytes);
        writer.Write(delta ? CMP_METHOD_DELTA : CMP_METHOD_PLAIN, 4);
        if (delta)
            CmpCompressDelta(&writer, source, sourceBytes, (const uint8_t *)oldSourceData, oldSourceBytes);
        else
            CmpCompressPlain(&writer, source, sourceBytes);
        writer.Finish();
        length = writer.Length();
    }

    // Also catches a stream cut short by the end of the output.
    if (uint64_t(length) + 4 > sourceBytes) {
        length = sourceBytes;
        if (sourceBytes)
            memcpy(output, source, sourceBytes);
    }
    *outputBytes = length;
    ASSERT(*outputBytes <= sourceBytes);
}

bool CmpDecompress (
    void *       outputData,
    unsigned     outputBytes,
    const void * compressedData,
    unsigned     compressedBytes,
    const void * oldSourceData,
    unsigned     oldSourceBytes
) {
    ASSERT(compressedBytes <= outputBytes);
    ASSERT(oldSourceData || !oldSourceBytes);
    ASSERT(CmpBuffersApart(outputData, outputBytes, compressedData, compressedBytes));
    ASSERT(CmpBuffersApart(outputData, outputBytes, oldSourceData, oldSourceBytes));

    if (compressedBytes == outputBytes) {
        if (outputBytes)
            memcpy(outputData, compressedData, outputBytes);
        return true;
    }

    CmpBitReader reader((const uint8_t *)compressedData, compressedBytes);
    bool result = false;
    switch (reader.Read(4)) {
        case CMP_METHOD_PLAIN:
            result = CmpDecodePlain(&reader, (uint8_t *)outputData, outputBytes);
            break;
        case CMP_METHOD_DELTA:
            result = CmpDecodeDelta(&reader, (uint8_t *)outputData, outputBytes, (const uint8_t *)oldSourceData, oldSourceBytes);
            break;
    }
    if (!result)
        LogPrintf(LOG_ERROR, "CmpDecompress(): corrupt data");
    return result;
}

uint64_t CmpMaxDecompressedBytes (unsigned compressedBytes) {
    // Every block sends two table sizes and its symbol budget before its
    // symbols, and a symbol writes at most the longest copy (the largest
    // minimum plus the largest length index).
    constexpr unsigned MIN_BLOCK_BITS  = 16 + 16 + 4;
    constexpr uint64_t MAX_BLOCK_BYTES = uint64_t(CMP_MAX_BLOCK_SYMBOLS) * (16 + CMP_MAX_LENGTH_INDEX);
    uint64_t bits   = uint64_t(compressedBytes & ~3u) * 8;
    uint64_t blocks = (bits + MIN_BLOCK_BITS - 1) / MIN_BLOCK_BITS;
    return blocks * MAX_BLOCK_BYTES > compressedBytes ? blocks * MAX_BLOCK_BYTES : compressedBytes;
}
