// Chunks of downloaded model files: the first byte chooses the geometry or
// the skeleton expansion, its second bit an animation-file list read from
// the front of the rest; the rest is the chunk.

#include "engine/model/mdldecomp.h"
#include "testing/fuzz/fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzInput      input(data, size);
    const uint32_t choice = input.U8();
    size_t         listBytes = 0, bytes = 0;
    const uint8_t * listData = (choice & 2) ? input.Bytes(input.U8(), &listBytes) : nullptr;
    FuzzCopy        list(listData, listBytes);
    FuzzCopy        chunk(input.Rest(&bytes), bytes);
    TArray<uint8_t> out, cylinders;
    if (choice & 1) {
        std::vector<std::wstring> lineage;
        ModelExpandSkeleton(L"fuzz", chunk.data, chunk.bytes, list.data, list.bytes, &out, &cylinders, &lineage);
    }
    else {
        ModelExpandGeometry(chunk.data, chunk.bytes, &out);
    }
    return 0;
}
