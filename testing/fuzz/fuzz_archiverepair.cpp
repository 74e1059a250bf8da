// Archive files whose checksums are made right after each mutation, so that
// mutated tables, chains and directories reach the loader and repair.

#include "testing/fuzz/fuzzarchive.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t * data, size_t size) {
    return FuzzArchiveOpen(data, size, true);
}
