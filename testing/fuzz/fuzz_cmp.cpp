// Compressed streams without old data: u32 output size, then the stream.

#include "base/compress/cmp.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput in(data, size);
    unsigned outputBytes = in.U32() % (1 << 20);
    size_t streamBytes;
    const uint8_t * stream = in.Rest(&streamBytes);
    // The archive reader refuses such sizes before decoding.
    if (streamBytes > outputBytes || outputBytes > CmpMaxDecompressedBytes((unsigned) streamBytes))
        return 0;
    FuzzCopy source(stream, streamBytes);
    uint8_t * output = new uint8_t[outputBytes ? outputBytes : 1];
    CmpDecompress(output, outputBytes, source.data, source.bytes, nullptr, 0);
    delete[] output;
    return 0;
}
