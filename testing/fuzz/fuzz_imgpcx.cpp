// The PCX reader: probe, then load what it accepts.

#include "testing/fuzz/fuzzimg.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    return FuzzImgReader(PcxProbe, PcxLoad, data, size);
}
