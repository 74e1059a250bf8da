// The signature trailer of downloaded executables and libraries: any input
// is checked without a fault, and only one that ends in a well-formed trailer
// can pass, its signed part then being everything before the trailer.

#include "base/services/codesign.h"
#include "testing/fuzz/fuzzinput.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    FuzzCopy file(data, size);
    unsigned content = 0xFFFFFFFF;
    if (CodeSignVerify(file.data, file.bytes, &content)) {
        FUZZ_CHECK(file.bytes >= CODESIGN_TRAILER_BYTES);
        FUZZ_CHECK(content == file.bytes - CODESIGN_TRAILER_BYTES);
        FUZZ_CHECK(!memcmp(file.data + file.bytes - 4, "QSIG", 4));
    }
    return 0;
}
