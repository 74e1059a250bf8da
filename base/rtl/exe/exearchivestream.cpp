// What makes a stored stream sound beyond its crc: its extra records, and
// for a compressed payload, a decoding to exactly the recorded size. Shared
// by the reader, which expands streams, and repair, which drops the files
// of streams that would not expand.

#include "base/rtl/exe/exearchive.h"
#include "base/compress/cmp.h"
#include "base/rtl/array.h"

bool ArchiveParseExtraRecords (const uint8_t * data, unsigned total, unsigned extraBytes, bool * compressed,
                               unsigned * expanded) {
    *compressed = false;
    *expanded   = 0;
    if (extraBytes > total)
        return false;
    for (unsigned pos = total - extraBytes; pos < total;) {
        if (total - pos < EXTRA_RECORD_HEAD)
            return false;
        unsigned bytes = ArchiveGet16(data + pos);
        unsigned type  = ArchiveGet16(data + pos + 2);
        if (bytes < EXTRA_RECORD_HEAD || bytes > total - pos)
            return false;
        if (type == EXTRA_TYPE_UNCOMPRESSED) {
            if (bytes != 8)
                return false;
            *compressed = true;
            *expanded   = ArchiveGet32(data + pos + 4);
        }
        else if (type & EXTRA_TYPE_REQUIRED) {
            return false;
        }
        pos += bytes;
    }
    return true;
}

bool ArchiveExpandedSizeFits (unsigned payload, unsigned expanded, unsigned limit) {
    // A payload longer than its expanded size cannot be a stream, nor can
    // one whose expanded size is more than it could decode to.
    return expanded <= limit && payload <= expanded && expanded <= CmpMaxDecompressedBytes(payload);
}

bool ArchiveStoredStreamIsSound (const uint8_t * data, unsigned total, unsigned extraBytes) {
    bool     compressed;
    unsigned expanded;
    if (!ArchiveParseExtraRecords(data, total, extraBytes, &compressed, &expanded))
        return false;
    if (!compressed)
        return true;
    unsigned payload = total - extraBytes;
    if (!ArchiveExpandedSizeFits(payload, expanded, MAX_ALLOC))
        return false;
    TArray<uint8_t> output;
    output.SetCount(expanded);
    return CmpDecompress(output.Ptr(), expanded, data, payload, nullptr, 0);
}
