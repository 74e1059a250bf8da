// Archive files as they are on disk: open, enumerate, read, repair.

#include "testing/fuzz/fuzzarchive.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    return FuzzArchiveOpen(data, size, false);
}
