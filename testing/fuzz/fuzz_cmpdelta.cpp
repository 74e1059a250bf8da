// Delta streams: u32 output size, u16 old data size, the old data, then the
// stream that copies from it.

#include "base/compress/cmp.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput in(data, size);
    unsigned outputBytes = in.U32() % (1 << 20);
    size_t oldBytes, streamBytes;
    const uint8_t * old = in.Bytes(in.U16(), &oldBytes);
    const uint8_t * stream = in.Rest(&streamBytes);
    if (streamBytes > outputBytes || outputBytes > CmpMaxDecompressedBytes((unsigned) streamBytes))
        return 0;
    FuzzCopy oldCopy(old, oldBytes);
    FuzzCopy source(stream, streamBytes);
    uint8_t * output = new uint8_t[outputBytes ? outputBytes : 1];
    CmpDecompress(output, outputBytes, source.data, source.bytes, oldCopy.data, oldCopy.bytes);
    delete[] output;
    return 0;
}
