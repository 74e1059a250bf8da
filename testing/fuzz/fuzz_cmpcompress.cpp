// The compressor: u16 old data size (0: none), the old data, then the source.
// The stream must decode to the source; reads past either input trip the
// sanitizer, as both are exact heap copies.

#include "base/compress/cmp.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput in(data, size);
    size_t oldBytes, sourceBytes;
    const uint8_t * old = in.Bytes(in.U16(), &oldBytes);
    const uint8_t * rest = in.Rest(&sourceBytes);
    FuzzCopy oldCopy(old, oldBytes);
    FuzzCopy source(rest, sourceBytes);
    const uint8_t * oldData = oldBytes ? oldCopy.data : nullptr;
    uint8_t * stream = new uint8_t[sourceBytes ? sourceBytes : 1];
    unsigned streamBytes = ~0u;
    CmpCompress(stream, &streamBytes, source.data, source.bytes, oldData, oldCopy.bytes, 0);
    FUZZ_CHECK(streamBytes <= sourceBytes);
    uint8_t * output = new uint8_t[sourceBytes ? sourceBytes : 1];
    if (streamBytes == sourceBytes)
        memcpy(output, stream, sourceBytes);
    else
        FUZZ_CHECK(CmpDecompress(output, source.bytes, stream, streamBytes, oldData, oldCopy.bytes));
    FUZZ_CHECK(!memcmp(output, source.data, sourceBytes));
    delete[] output;
    delete[] stream;
    return 0;
}
