// Chunks of downloaded model files: the first byte chooses the geometry or
// the skeleton expansion; the rest is the chunk. No animation-file list:
// its names are std::wstring, which this build's 16-bit wchar_t cannot share
// with the C++ library.

#include "engine/model/mdldecomp.h"
#include "testing/fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput       input(data, size);
    const bool      skeleton = input.U8() & 1;
    size_t          bytes    = 0;
    FuzzCopy        chunk(input.Rest(&bytes), bytes);
    TArray<uint8_t> out, cylinders;
    if (skeleton) {
        std::vector<std::wstring> lineage;
        ModelExpandSkeleton(L"fuzz", chunk.data, chunk.bytes, nullptr, 0, &out, &cylinders, &lineage);
    }
    else {
        ModelExpandGeometry(chunk.data, chunk.bytes, &out);
    }
    return 0;
}
